// The series as CSV: a header row, then one row per epoch, LF line ends,
// every number the shortest text that reads back as the same double (above
// the header, from the bundled table, the line "# demonstration table: ...",
// output_options.h):
//
//   epoch,g00,g10,g11,h11,g20,g21,h21,g22,h22,e_g00,e_g10,...,e_h22
//   1502.5,32987.895,15823.96340...,...
//
// Columns: the epoch (years AD), the nine coefficients (nT) in the order
// of kostrel::coefficient_names, then their 95% errors (nT), each named
// "e_" and the coefficient's name. With a sample table, each row begins
// with the sample's other fields (and the header with their names), in
// the input's order, quoted where they hold a comma, a quote or a line end
// (RFC 4180):
//
//   sample,site,epoch,g00,...
//   A1,"Roma, Forum",1250,33112.5,...
//
// The sample columns are named as field_names.h says, so that no two
// columns of the header are alike (a sample column "epoch" makes them
// numbered: "epoch_1").
//
// With `decimals`, each value and error (not the epoch) is rounded as the
// program's report rounds its fields (core/fixed_field.h: 17 significant
// digits, then half-up to that many places, at most 16 significant digits),
// written without padding, with a 0 before a leading point and without a
// point that would end it: with 4, 32987.89512 is "32987.8951", 0.5 is
// "0.5000", -0.00004 is "0.0000"; with 0, 2.5 is "3". The rows' numbers
// are finite, as the library's evaluate gives them.
//
// The rows are formatted in blocks on `threads` threads (block_pool.h), and
// written in order: the same bytes for any number of threads.
#pragma once

#include <kostrel/kostrel.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "series/output_options.h"
#include "series/output_stream.h"
#include "series/sample_table.h"
#include "series/series_rows.h"

namespace kostrel::series {

// A field as RFC 4180 writes it: in quotes (each quote twice) where it
// holds a comma, a quote or a line end, and where it holds a '#', so that a
// reader that takes '#' for a comment (pandas' comment="#") keeps it whole;
// between columns of another separator (';' with --decimal ,), where it
// holds that one too.
void append_field(std::string& s, std::string_view field, char separator = ',');

void write_csv(const series_rows& rows, output_stream& out, const output_options& o = {});

}  // namespace kostrel::series
