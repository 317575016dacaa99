# Cross-building for a Linux system of another processor with Debian's
# cross compilers (g++-<triple>); the programs and tests run under
# qemu-user (tools/qemu-run). Included by the toolchain files
# cmake/<triple>.cmake, which set kostrel_triple (the GNU triple) and
# KOSTREL_TARGET_DEBIAN_ARCH (Debian's name of the architecture, for the
# target's libraries that the tests need: tools/target-packages.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${kostrel_triple}-gcc)
set(CMAKE_CXX_COMPILER ${kostrel_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${kostrel_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
get_filename_component(_kostrel_source ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_kostrel_source}/tools/qemu-run)
# pkg-config looks only at the target's packages (none: kostrel-series is
# built without plots, and the Python module is not built).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${kostrel_triple}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
