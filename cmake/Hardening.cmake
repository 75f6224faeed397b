# Debian's build flags for optimised builds (what dpkg-buildflags gives a
# package, PIE being the compiler's default already): fortified libc calls,
# stack protector, format checks, and a read-only relocation table bound at
# start-up. Build paths stay out of the release programs, so that two builds of one
# commit in different folders give the same bytes. The sanitizer and fuzzing
# presets bring instrumentation of their own and go without, and so does the
# web page (WebAssembly has no such loader or libc).
option(BATTLE_HARDENING "Build with Debian's hardening flags" ON)
if(BATTLE_HARDENING AND NOT EMSCRIPTEN AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                      -fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
add_compile_options("$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                    "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
