# The hardening flags Debian builds its packages with (fortify, stack protector, relro, bindnow),
# taken from dpkg-buildflags so they follow the distribution. Optimised builds without sanitizers
# only: fortify needs the optimiser, and the sanitizers bring their own checks.
option(KARUNEO_HARDENING "Compile and link with dpkg-buildflags' hardening flags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(KARUNEO_HARDENING AND DPKG_BUILDFLAGS AND NOT KARUNEO_SANITIZE AND NOT KARUNEO_LIBFUZZER
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(hardening)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Only the hardening: the build type keeps its own optimisation and debug information.
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-D_FORTIFY_SOURCE|^-fstack-protector|^-fstack-clash-protection|^-fcf-protection|^-Wformat|^-Werror=format-security")
        add_compile_options(${flag})
        list(APPEND hardening ${flag})
      elseif(flag MATCHES "^-Wl,-z,")
        add_link_options(${flag})
        list(APPEND hardening ${flag})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES hardening)
  message(STATUS "Hardening: ${hardening}")
endif()
