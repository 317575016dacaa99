# Linux on IBM Z (s390x), big-endian, cross-built with Debian's
# g++-s390x-linux-gnu; the programs and tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(kostrel_triple s390x-linux-gnu)
set(KOSTREL_TARGET_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
