# Code page 932 bytes to UTF-8, as every debug line and message box is shown on the host.
karuneo_fuzz(cp932 ${CMAKE_CURRENT_SOURCE_DIR}/cp932_fuzz.cpp
  LIBS karuneo_soft_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/cp932)
