// The report file "coeff_kostrel.j-41.dat": 22 fixed-layout lines, CR LF
// each. Lines 1-10 the header (title, subtitle, citation block), 11-16 the
// epoch block (time, the note on the errors, the column heading), 17-22 the
// coefficients of degree 0 to 2 with their 95% errors:
//
//    k    m          gkm         hkm        egkm        ehkm
//    0.   0.   -123.4567                 12.3456          <- m = 0: 46 chars
//    1.   1.     -7.2500      3.1250       .7500      1.5000   <- m > 0: 58
//
// The program writes the three blocks as its run reaches them (the header
// before the dialog); the library collects all of them into one text. Both
// go through this one layout, record by record.
#pragma once

#include "core/report_record.h"

namespace kostrel::core {

constexpr const char* kReportFileName = "coeff_kostrel.j-41.dat";

// Lines 1 to 10.
void write_report_header(const record_sink& report);
// Lines 11 to 16; `time` in years AD.
void write_report_epoch_block(const record_sink& report, double time);
// Lines 17 to 22; gh and egh in report order, nine each (nT).
void write_report_coefficients(const record_sink& report, const double* gh, const double* egh);

}  // namespace kostrel::core
