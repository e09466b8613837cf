; The Karuneo installer: a per-user install (no administrator rights) of the folder that the zip
; holds, a Start-menu shortcut and an uninstaller. The scores in %APPDATA%\Karuneo are the
; player's and stay when the program goes.
; makensis -DVERSION=1.0.0 -DSTAGE=<staged folder> -DFILELIST=<its uninstall list> -DOUTFILE=<setup.exe> karuneo.nsi
; A 64-bit installer for a 64-bit program (it also runs where only 64-bit Wine is).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Karuneo"

Name "Karuneo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Karuneo"
InstallDirRegKey HKCU "Software\Karuneo" "InstallDir"
Icon "${STAGE}\karuneo.ico"
UninstallIcon "${STAGE}\karuneo.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Karuneo"
VIAddVersionKey "FileDescription" "Karuneo installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Karuneo's authors"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Karuneo"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Karuneo.lnk" "$INSTDIR\karuneo.exe" "" "$INSTDIR\karuneo.exe" 0
  WriteRegStr HKCU "Software\Karuneo" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Karuneo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\karuneo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: a folder of the player's own inside stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Karuneo.lnk"
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Karuneo"
SectionEnd
