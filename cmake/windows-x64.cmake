# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KARUNEO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KARUNEO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KARUNEO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KARUNEO_MINGW}-windres)

# Libraries, headers and packages come only from the MinGW sysroot and from the cross-built
# libraries' prefixes (KARUNEO_WINDOWS_PREFIXES, a list); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KARUNEO_MINGW} ${KARUNEO_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine64)

# MinGW's localtime_r and gmtime_r, as the POSIX hosts have them.
set(CMAKE_C_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")

# The programs stand alone: the C++ runtime, libgcc and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# pkg-config answers from the cross-built libraries only, never from the build machine's.
if(KARUNEO_WINDOWS_PREFIXES)
  set(pc_dirs /usr/${KARUNEO_MINGW}/lib/pkgconfig)
  foreach(prefix IN LISTS KARUNEO_WINDOWS_PREFIXES)
    list(APPEND pc_dirs ${prefix}/lib/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" pc_dirs "${pc_dirs}")
  set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# dpkg-buildflags' hardening is for ELF programs (-z relro and friends); MinGW-w64's linker already
# marks the programs for ASLR, high-entropy ASLR and DEP.
set(KARUNEO_HARDENING OFF CACHE BOOL "Compile and link with dpkg-buildflags' hardening flags")
