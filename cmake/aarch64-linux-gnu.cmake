# Linux on 64-bit ARM (AArch64), little-endian, cross-built with Debian's
# g++-aarch64-linux-gnu; the programs and tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(kostrel_triple aarch64-linux-gnu)
set(KOSTREL_TARGET_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
