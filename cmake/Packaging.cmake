# The Debian package of the game, made by `cpack -G DEB` in a build tree. The layout follows
# Debian's for games: the program in /usr/games, its data in /usr/share/games/nightward.
set(NIGHTWARD_INSTALL_PROGRAM_DIR "games")
set(NIGHTWARD_INSTALL_DATA_DIR "share/games/nightward")
# The same place seen from the program, which is how the installed game finds its data.
file(RELATIVE_PATH NIGHTWARD_DATA_FROM_PROGRAM "/prefix/${NIGHTWARD_INSTALL_PROGRAM_DIR}" "/prefix/${NIGHTWARD_INSTALL_DATA_DIR}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "nightward")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person horror game in an abandoned hospital")
set(CPACK_PACKAGE_DESCRIPTION "Nightward: wake in an abandoned four-floor hospital at night, read what was left behind, open the way out and stay away from what walks the corridors.")
set(CPACK_PACKAGE_CONTACT "Nightward developers <nightward@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The build keeps its debug information; the package does not need it (59 MB against 5).
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps; the font is opened by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
include(CPack)
