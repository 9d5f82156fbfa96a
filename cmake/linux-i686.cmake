# 32-bit x86 Linux, built with the host's multilib compilers (g++-multilib,
# lib32z1-dev) and run under qemu-i386 user mode:
#   cmake -S . -B build-i686 --toolchain cmake/linux-i686.cmake
# Doubles are computed in SSE2 registers and rounded to double at every step,
# as on x86-64 and in the 32-bit Windows build; long double stays on the x87
# unit (80 bits). The build has no window (HEADLESS): the programs draw on the
# headless window only, for stereo-snapshot and the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()

set(HEADLESS ON CACHE BOOL "Build without a real window" FORCE)
# The host's GoogleTest and Google Benchmark are 64-bit: GoogleTest is built
# from Debian's sources for this target, and the benchmarks are left out.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for this target")
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)

# Tests and build steps run the programs under qemu.
find_program(QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
