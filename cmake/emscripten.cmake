# The page's WebAssembly build (web/) with Debian's emscripten: its CMake
# platform, C++ exceptions on (the library throws), and the C++20 pieces its
# libc++ lacks filled in before every C++ source (web/compat/std_gaps.h).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/../web/compat/std_gaps.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
