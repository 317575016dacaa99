// The report's records written through the program's own connection, one
// write_bytes call each, so that its failure rules (a refused write, a full
// disk) apply record by record. The layout is core's (core/report.h).
#pragma once

#include "core/report.h"
#include "program/file_connection.h"

namespace kostrel::program {

using core::kReportFileName;

// A sink that hands each record to write_bytes on `report`.
core::record_sink report_sink(file_connection& report);

}  // namespace kostrel::program
