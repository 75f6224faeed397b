# `cpack -G DEB` in a build folder makes a Debian package of what
# cmake/Install.cmake installs, under /usr. Its run-time dependencies are not
# written here: dpkg-shlibdeps reads them off the programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME battle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Battle maintainers <maintainers@users.noreply.c-seed-0d3a3699.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fantasy battle game that plays itself")
set(CPACK_PACKAGE_DESCRIPTION
    "A party of four heroes fights one opponent after another, ordinary enemies\n"
    "and eight named bosses, in a 640x480 window of 16-colour text that scales\n"
    "to any size and to the whole screen. Every decision is a random draw: the\n"
    "player only watches. battle-sim plays the same game at full speed, to\n"
    "trace a run or gather balance statistics over many games.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# battle_<version>-<release>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
