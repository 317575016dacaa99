// The report file "coeff_kostrel.j-41.dat": 22 fixed-layout lines, CR LF
// each. Lines 1-10 the header (title, subtitle, citation block), 11-16 the
// epoch block (time, the note on the errors, the column heading), 17-22 the
// coefficients of degree 0 to 2 with their 95% errors:
//
//    k    m          gkm         hkm        egkm        ehkm
//    0.   0.   -123.4567                 12.3456          <- m = 0: 46 chars
//    1.   1.     -7.2500      3.1250       .7500      1.5000   <- m > 0: 58
#pragma once

#include "program/file_connection.h"

namespace kostrel::program {

constexpr const char* kReportFileName = "coeff_kostrel.j-41.dat";

// Lines 1 to 10.
void write_report_header(program::file_connection& report);
// Lines 11 to 16; `time` in years AD.
void write_report_epoch_block(program::file_connection& report, double time);
// Lines 17 to 22; gh and egh in report order, nine each (nT).
void write_report_coefficients(program::file_connection& report, const double* gh, const double* egh);

}  // namespace kostrel::program
