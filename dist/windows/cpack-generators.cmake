# Read by CPack for each generator: the installer is named as a setup program, not as the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "karuneo-${CPACK_PACKAGE_VERSION}-setup")
endif()
