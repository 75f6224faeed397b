# terminal_bytes: the bytes a whole game sends to the terminal against a plain
# diff encoder of the same frames (bench/terminal_bytes.cpp). Included by the
# terminal tests, which run it, so it builds wherever the terminal front-end
# does, with or without Google Benchmark.
add_executable(terminal_bytes ${PROJECT_SOURCE_DIR}/bench/terminal_bytes.cpp)
target_include_directories(terminal_bytes PRIVATE ${PROJECT_SOURCE_DIR} ${CURSES_INCLUDE_DIRS})
target_link_libraries(terminal_bytes PRIVATE ${BATTLE_NCURSESW_LIBRARY})
