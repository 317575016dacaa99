#include "embedded_texts.h"

// The assembler copies each file's bytes into the module's read-only data
// (.incbin), between two symbols seen from this file only. The build names
// the files (KOSTREL_BUNDLED_TABLE, KOSTREL_FRAMES_SOURCE) and rebuilds this
// file when either changes.
// clang-format off
#define KOSTREL_EMBED(symbol, file)   \
  ".pushsection .rodata\n"            \
  ".balign 8\n"                       \
  ".globl " #symbol "_begin\n"        \
  ".hidden " #symbol "_begin\n"       \
  #symbol "_begin:\n"                 \
  ".incbin \"" file "\"\n"            \
  ".globl " #symbol "_end\n"          \
  ".hidden " #symbol "_end\n"         \
  #symbol "_end:\n"                   \
  ".popsection\n"
// clang-format on

asm(KOSTREL_EMBED(kostrel_python_bundled_table, KOSTREL_BUNDLED_TABLE));
asm(KOSTREL_EMBED(kostrel_python_frames_source, KOSTREL_FRAMES_SOURCE));

extern "C" {
__attribute__((visibility("hidden"))) extern const char kostrel_python_bundled_table_begin[];
__attribute__((visibility("hidden"))) extern const char kostrel_python_bundled_table_end[];
__attribute__((visibility("hidden"))) extern const char kostrel_python_frames_source_begin[];
__attribute__((visibility("hidden"))) extern const char kostrel_python_frames_source_end[];
}

namespace kostrel::python {

std::string_view bundled_table_text() {
  return {kostrel_python_bundled_table_begin, kostrel_python_bundled_table_end};
}

std::string_view frames_source() {
  return {kostrel_python_frames_source_begin, kostrel_python_frames_source_end};
}

}  // namespace kostrel::python
