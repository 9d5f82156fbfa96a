# The web build (emcmake cmake): each program as WebAssembly for a page,
# site/ with the page, and stereo-snapshot and the unit tests for node.

# The standard library parts this toolchain's library lacks, for every file.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/platform/web/std_compat.h)
# Vector instructions: the renderers' row loops use them.
add_compile_options(-msimd128)
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# The linker's JavaScript passes need Debian's acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# node runs the tools and the tests: Debian's acorn for the loader, and
# without node's own fetch, which the loader mistakes for a browser's.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/web/node)

# A program for node: the real file system, standard streams, exit codes and
# C++ exceptions (the command line's and the output files' errors).
function(web_node_program target)
  target_compile_options(${target} PRIVATE -fexceptions)
  target_link_options(${target} PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
endfunction()

# A program for the page: drawing yields to the browser and wait_key sleeps
# until a key event wakes it (asyncify), and its files go to DIR (site/ by
# default).
function(web_page_program target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "DIR" "")
  if(NOT page_DIR)
    set(page_DIR ${CMAKE_BINARY_DIR}/site)
  endif()
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_IMPORTS=page_wait_for_key
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_web_press_key,_web_save_picture -sEXPORTED_RUNTIME_METHODS=ccall)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page_DIR})
endfunction()

# GoogleTest from Debian's sources, built for the target; tests are listed
# when they run.
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# CLI11 is header-only: Debian's headers, taken alone out of the host's
# include folder.
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${CLI11_INCLUDE_DIR}/CLI DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
