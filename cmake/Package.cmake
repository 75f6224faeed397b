# `cpack -G DEB` in a build folder makes a Debian package of what
# cmake/Install.cmake installs, under /usr. Its run-time dependencies are not
# written here: dpkg-shlibdeps reads them off the programs' shared libraries.
# Two packages of the same commit are byte for byte the same: every time
# stamp in them is the commit's (SOURCE_DATE_EPOCH, unless already set).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME battle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BATTLE_MAINTAINER})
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
# A native package: the project packages itself, its changelog is its own.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BATTLE_HOMEPAGE})
# battle_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Read when cpack runs, so that the time is that of the commit packaged.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "@PROJECT_SOURCE_DIR@"
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  else()
    message(WARNING "not a git checkout: the package's time stamps are today's")
  endif()
endif()
]] @ONLY)

include(CPack)
