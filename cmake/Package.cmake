# make package: a Debian package of what `cmake --install` puts in place, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karuneo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Karuneo developers")
set(CPACK_PACKAGE_CONTACT "The Karuneo developers <karuneo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of one bouncing fireball and an arena of devils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; its first line comes from the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Your ship stands fixed in a walled arena. You launch one fireball diagonally;
it bounces off the walls, destroys every devil it touches and vanishes after
its second hit. When it comes back to the ship, raise the guard in time or
the game is over. Nine stages and a random one, boss devils that shoot back,
a story, music and sound.")
# The libraries come from dpkg-shlibdeps; the font and a General MIDI SoundFont are found at run
# time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-unifont, timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
