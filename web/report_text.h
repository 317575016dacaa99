// The report file "coeff_kostrel.j-41.dat" of one epoch, as its bytes: the
// program's own report writer (program/report.h), its records collected in
// memory instead of a file.
#pragma once

#include <kostrel/kostrel.h>

#include <string>

namespace kostrel::web {

std::string report_text(const coefficients& c);

}  // namespace kostrel::web
