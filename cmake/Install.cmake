# What `cmake --install` puts on the system, laid out by GNUInstallDirs: the
# two programs, the desktop entry and its icon, a manual page for each program
# in section 6 (games), and the licence as the package's copyright file.
include(GNUInstallDirs)

install(TARGETS battle-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET battle)
  install(TARGETS battle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The icon is drawn at build time from the game's own font and palette.
find_package(PNG REQUIRED)
add_executable(render-icon data/RenderIcon.cpp)
target_link_libraries(render-icon PRIVATE battlecore PNG::PNG)
set(BATTLE_ICON ${PROJECT_BINARY_DIR}/data/battle.png)
add_custom_command(
  OUTPUT ${BATTLE_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/data
  COMMAND render-icon ${BATTLE_ICON}
  DEPENDS render-icon
  COMMENT "Drawing the 64x64 icon"
  VERBATIM)

# Manual pages are installed compressed, without a time stamp in the archive.
set(BATTLE_MAN_PAGES)
foreach(page battle.6 battle-sim.6)
  set(compressed ${PROJECT_BINARY_DIR}/data/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/data
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/data/${page} ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND BATTLE_MAN_PAGES ${compressed})
endforeach()
add_custom_target(battle-data ALL DEPENDS ${BATTLE_ICON} ${BATTLE_MAN_PAGES})

install(FILES data/battle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BATTLE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${BATTLE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
