// The shortest text of a double, as std::to_chars(first, last, x) writes
// it, for a C++ library that lacks the floating-point to_chars (the
// WebAssembly toolchain's libc++): the fewest significant digits that read
// back (round to nearest, ties to even) as the same double, the nearest to
// x of those (ties to an even last digit), as {fmt}'s Dragonbox conversion
// finds them, written as printf's %f or %e would write those digits,
// whichever is shorter (%f on a tie):
//   1502.5 -> "1502.5"   0.1 -> "0.1"     -0.0 -> "-0"   1e+20 -> "1e+20"
//   123456 -> "123456"   1e-05 -> "1e-05" 5e-324 -> "5e-324"
//   NaN -> "nan" ("-nan" with its sign set), infinities -> "inf", "-inf".
// Returns the end of the text, or nullptr where [first, last) has no room
// (at most 24 bytes are needed).
#pragma once

namespace kostrel::web {

char* shortest_text(char* first, char* last, double x);

}  // namespace kostrel::web
