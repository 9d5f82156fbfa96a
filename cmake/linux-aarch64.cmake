# 64-bit Arm Linux (arm64), cross-built by clang for the arm64 target against
# Debian's arm64 packages (libstdc++-12-dev:arm64, zlib1g-dev:arm64,
# libsdl2-dev:arm64; binutils-aarch64-linux-gnu links) and run under
# qemu-aarch64 user mode. (Debian's g++-aarch64-linux-gnu cannot be installed
# beside g++-multilib, which the 32-bit x86 build needs.)
#   cmake -S . -B build-arm64 --toolchain cmake/linux-aarch64.cmake
# There is no x87: long double is IEEE binary128, done in software, and
# arm64 raises no trap for arithmetic faults (the programs check for them).
# HEADLESS=ON builds without the window (no arm64 SDL2 needed). llvm's tools
# strip and read the arm64 programs (cpack, the fault report's test).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Libraries and packages of the target only; programs (the host's) anywhere.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The host's GoogleTest and Google Benchmark are x86-64: GoogleTest is built
# from Debian's sources for this target, and the benchmarks are left out.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for this target")
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)

# Tests and build steps run the programs under qemu, through a wrapper that
# gives them the arm64 libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/qemu-aarch64)
