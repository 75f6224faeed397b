# What `cmake --install` puts on the system, laid out by GNUInstallDirs and
# Debian's policy for games: the two programs in games/ under the prefix
# (BATTLE_INSTALL_GAMESDIR), battle-sim's front-ends module in lib/battle/
# (BATTLE_INSTALL_MODULEDIR; both set in the top CMakeLists.txt), the desktop
# entry, the icon in every size, the AppStream metainfo, a manual page
# for each program in section 6 (games), and under doc/battle the copyright
# (machine-readable) and the changelog made from NEWS.md.
# The AppStream id is the reverse of the domain in the project's commit
# address (see the README's Install section); there is no homepage yet.
set(BATTLE_APPSTREAM_ID example.c_seed_0d3a3699.battle)
# The changelog's trailer: the Maintainer of debian/control.
set(BATTLE_MAINTAINER "Battle maintainers <maintainers@users.noreply.c-seed-0d3a3699.example>")

set(BATTLE_PROGRAMS battle-sim)
if(TARGET battle)
  list(APPEND BATTLE_PROGRAMS battle)
endif()
install(TARGETS ${BATTLE_PROGRAMS} RUNTIME DESTINATION ${BATTLE_INSTALL_GAMESDIR})
install(TARGETS battle-frontends-module LIBRARY DESTINATION ${BATTLE_INSTALL_MODULEDIR})
# A stripped install (`cmake --install --strip`) also drops the
# compiler's notes, as Debian's own packages do.
set(BATTLE_STRIPPED)
foreach(program IN LISTS BATTLE_PROGRAMS)
  list(APPEND BATTLE_STRIPPED ${BATTLE_INSTALL_GAMESDIR}/${program})
endforeach()
list(APPEND BATTLE_STRIPPED ${BATTLE_INSTALL_MODULEDIR}/frontends.so)
foreach(stripped_file IN LISTS BATTLE_STRIPPED)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${stripped_file}\"
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR \"cannot strip ${stripped_file}\")
      endif()
    endif()")
endforeach()

set(BATTLE_DATA ${PROJECT_BINARY_DIR}/data)

# The icons are drawn at build time from the game's own font and palette, in
# every size of platform/Icon.h.
find_package(PNG REQUIRED)
add_library(battlepng STATIC data/PngFile.cpp)
target_link_libraries(battlepng PUBLIC battlecore PNG::PNG)
add_executable(render-icon data/RenderIcon.cpp)
target_link_libraries(render-icon PRIVATE battlepng)
# The web page's icons and preview picture: the web preset builds this tool
# natively beside the page (app/CMakeLists.txt) and runs it there.
add_executable(render-page-images data/RenderPageImages.cpp)
target_link_libraries(render-page-images PRIVATE battlepng battleviewer)
set(BATTLE_ICONS_STAMP ${BATTLE_DATA}/icons.stamp)
add_custom_command(
  OUTPUT ${BATTLE_ICONS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BATTLE_DATA}/icons
  COMMAND render-icon ${BATTLE_DATA}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${BATTLE_ICONS_STAMP}
  DEPENDS render-icon
  COMMENT "Drawing the icons"
  VERBATIM)

# Manual pages and the changelog are installed compressed, without a time stamp
# in the archive.
set(BATTLE_COMPRESSED)
function(battle_compress source compressed)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${source} ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  set(BATTLE_COMPRESSED ${BATTLE_COMPRESSED} ${compressed} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${BATTLE_DATA})
foreach(page battle.6 battle-sim.6)
  battle_compress(${PROJECT_SOURCE_DIR}/data/${page} ${BATTLE_DATA}/${page}.gz)
endforeach()

# The changelog and the metainfo's releases, from NEWS.md.
set(BATTLE_METAINFO ${BATTLE_DATA}/${BATTLE_APPSTREAM_ID}.metainfo.xml)
add_custom_command(
  OUTPUT ${BATTLE_DATA}/changelog ${BATTLE_METAINFO}
  COMMAND
    ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md -DOUTPUT_DIR=${BATTLE_DATA}
    -DPACKAGE=${PROJECT_NAME} -DMAINTAINER=${BATTLE_MAINTAINER}
    -DMETAINFO_IN=${PROJECT_SOURCE_DIR}/data/battle.metainfo.xml.in
    -DMETAINFO_OUT=${BATTLE_METAINFO} -DBATTLE_APPSTREAM_ID=${BATTLE_APPSTREAM_ID} -P ${PROJECT_SOURCE_DIR}/cmake/News.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/data/battle.metainfo.xml.in
          ${PROJECT_SOURCE_DIR}/cmake/News.cmake
  COMMENT "Making the changelog and the metainfo from NEWS.md"
  VERBATIM)
battle_compress(${BATTLE_DATA}/changelog ${BATTLE_DATA}/changelog.gz)
add_custom_target(battle-data ALL DEPENDS ${BATTLE_ICONS_STAMP} ${BATTLE_COMPRESSED}
                                          ${BATTLE_METAINFO})

# The desktop entry starts the game by its full path, wherever the prefix is
# when it is installed (the Debian package installs under /usr), so that the menu works
# also in a session whose PATH lacks games/.
string(CONFIGURE [[
  set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications")
  set(BATTLE_EXEC "${CMAKE_INSTALL_PREFIX}/@BATTLE_INSTALL_GAMESDIR@/battle")
  message(STATUS "Installing: ${applications}/battle.desktop")
  configure_file("@PROJECT_SOURCE_DIR@/data/battle.desktop.in" "${applications}/battle.desktop" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${applications}/battle.desktop")
]] install_desktop_entry @ONLY)
install(CODE "${install_desktop_entry}")
install(DIRECTORY ${BATTLE_DATA}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${BATTLE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BATTLE_DATA}/battle.6.gz ${BATTLE_DATA}/battle-sim.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES debian/copyright ${BATTLE_DATA}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The channel as a display module of xscreensaver, where its daemon looks for
# modules (a fixed place, not the prefix's libexec), running battle-sim by its
# full path; and the module's settings, which xscreensaver-settings reads.
string(CONFIGURE [[
  set(modules "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver")
  set(BATTLE_SIM "${CMAKE_INSTALL_PREFIX}/@BATTLE_INSTALL_GAMESDIR@/battle-sim")
  message(STATUS "Installing: ${modules}/battle")
  configure_file("@PROJECT_SOURCE_DIR@/data/xscreensaver-battle.in" "${modules}/battle" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${modules}/battle")
]] install_saver_module @ONLY)
install(CODE "${install_saver_module}")
install(FILES data/battle.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
# The same module in the build tree, running the battle-sim built here, for
# the tests.
set(BATTLE_SIM "$<TARGET_FILE:battle-sim>")
configure_file(data/xscreensaver-battle.in ${BATTLE_DATA}/xscreensaver-battle.gen @ONLY)
file(GENERATE OUTPUT ${BATTLE_DATA}/xscreensaver-battle INPUT ${BATTLE_DATA}/xscreensaver-battle.gen
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
