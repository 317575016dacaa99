// The whole run, once, top to bottom: connect the report and write its
// header; show the banner; ask for the epoch until a value in 0..1900 AD is
// given; load the table; write the epoch block; compute; write the
// coefficients; close the report; end. Any failure ends the run on the way.
#pragma once

namespace kostrel::program {

[[noreturn]] void run();

}  // namespace kostrel::program
