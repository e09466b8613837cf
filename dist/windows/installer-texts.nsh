; The installer's own texts, in each of its languages (UTF-8; included by NSIS.template.in).
; The game's window title, by which a running game is found and asked to close.
!define KARUNEO_WINDOW_TITLE "カルネオ"

LangString RunKaruneo ${LANG_ENGLISH} "Run Karuneo"
LangString RunKaruneo ${LANG_JAPANESE} "カルネオを起動する"
LangString GameRunning ${LANG_ENGLISH} "Karuneo is running. Close it now and go on?"
LangString GameRunning ${LANG_JAPANESE} "カルネオが起動しています。終了して続けますか?"
LangString ClosingGame ${LANG_ENGLISH} "Closing Karuneo"
LangString ClosingGame ${LANG_JAPANESE} "カルネオを終了しています"
LangString GameStillRunning ${LANG_ENGLISH} "Karuneo is still running, so nothing was changed. Close it and try again."
LangString GameStillRunning ${LANG_JAPANESE} "カルネオが終了しないため、何も変更しませんでした。カルネオを終了してからもう一度実行してください。"
LangString RemovingOld ${LANG_ENGLISH} "Removing the installed version"
LangString RemovingOld ${LANG_JAPANESE} "インストール済みの版を削除しています"
LangString KeptFiles ${LANG_ENGLISH} "Karuneo is removed. Files that the installer did not put there (your own, such as scores kept beside the program) are left in $INSTDIR."
LangString KeptFiles ${LANG_JAPANESE} "カルネオを削除しました。インストーラーが置いたものではないファイル (プログラムの横に保存したスコアなど) は $INSTDIR に残してあります。"
