# cmake -DINPUT=<file> -DOUTPUT=<file.cc> -P embed_text.cmake: the bytes of
# INPUT as the text that kostrel::web::bundled_table_text() returns.
cmake_minimum_required(VERSION 3.25)
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR bytes "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT} by web/embed_text.cmake.
#include \"bundled_table.h\"

namespace kostrel::web {
namespace {
constexpr char kBytes[${bytes}] = {
${body}};
}  // namespace

std::string_view bundled_table_text() { return {kBytes, sizeof kBytes}; }

}  // namespace kostrel::web
")
