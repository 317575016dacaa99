#include "core/report.h"

#include "core/report_record.h"

namespace kostrel::core {
namespace {

// The citation block (lines 4 to 8). This is a neutral placeholder: the
// label, authors, title, journal and DOI name no real person and no real
// publication; the DOI uses the example prefix 10.5555.
constexpr std::string_view kCitation[] = {
    "[Ref] Placeholder, A. and Example, B. (2000)",
    "      A placeholder citation for the regional archaeomagnetic",
    "      field model of this report",
    "      Journal of Example Studies, 1(1), 1-10",
    "      doi:10.5555/placeholder.kostrel.j41",
};

void put_literal(const record_sink& report, std::string_view text) {
  const layout_item items[] = {literal(text)};
  put_formatted_record(report, record_layout{items, 1}, nullptr, 0);
}

// k and m in fields (5, 0); then, for m = 0, the coefficient (12, 4) and
// its error (24, 4) that ends under "egkm"; for m > 0, g, h and their
// errors in four fields (12, 4).
constexpr layout_item kZonalLayout[] = {fields(2, 5, 0), fields(1, 12, 4), fields(2, 24, 4)};
constexpr layout_item kSectoralLayout[] = {fields(2, 5, 0), fields(4, 12, 4)};

void put_zonal(const record_sink& report, double k, double g, double eg) {
  const double values[] = {k, 0.0, g, eg};
  put_formatted_record(report, record_layout{kZonalLayout, 3}, values, 4);
}

void put_sectoral(const record_sink& report, double k, double m, double g, double h, double eg,
                  double eh) {
  const double values[] = {k, m, g, h, eg, eh};
  put_formatted_record(report, record_layout{kSectoralLayout, 2}, values, 6);
}

}  // namespace

void write_report_header(const record_sink& report) {
  put_literal(report, "      KOSTREL.J-41 Regional Archaeomagnetic Model");
  put_literal(report, "          for Europe for the last 2000 years");
  put_literal(report, " ");
  for (std::string_view line : kCitation) put_literal(report, line);
  put_literal(report, " ");
  put_literal(report, " ");
}

void write_report_epoch_block(const record_sink& report, double time) {
  constexpr layout_item kEpoch[] = {literal("Time: "), fields(1, 7, 1), literal("AD")};
  put_formatted_record(report, record_layout{kEpoch, 3}, &time, 1);
  put_empty_record(report);
  put_literal(report, "                            *Errors at 95% of confidence");
  put_empty_record(report);
  put_empty_record(report);
  put_literal(report, "   k    m          gkm         hkm        egkm        ehkm");
}

void write_report_coefficients(const record_sink& report, const double* gh, const double* egh) {
  put_zonal(report, 0, gh[0], egh[0]);
  put_zonal(report, 1, gh[1], egh[1]);
  put_sectoral(report, 1, 1, gh[2], gh[3], egh[2], egh[3]);
  put_zonal(report, 2, gh[4], egh[4]);
  put_sectoral(report, 2, 1, gh[5], gh[6], egh[5], egh[6]);
  put_sectoral(report, 2, 2, gh[7], gh[8], egh[7], egh[8]);
}

}  // namespace kostrel::core
