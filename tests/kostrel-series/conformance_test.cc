// The shared cases (tests/conformance/cases.tsv) through the built
// kostrel-series, end to end: each field where the tool has it (an option,
// a line of a list file, a cell of a sample table, whole files, a table),
// the epochs and values read back from its CSV, a fault checked by the
// tool's own words for its kind, its status and an empty standard output.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kostrel-series/series_run.h"
#include "support/conformance_cases.h"

namespace {

using namespace series_test;
using conformance::test_case;

// The tool's words for each kind of fault (an empty option is "'' is not
// a number", an empty cell "is empty").
const std::map<std::string, std::vector<std::string>> kWords = {
    {"not_a_number", {"is not a number"}},
    {"empty", {"is empty", "'' is not a number"}},
    {"range_like", {"looks like a range"}},
    {"exponent_without_letter", {"has an exponent without its letter"}},
    {"decimal_comma", {"has a comma"}},
    {"point_with_comma", {"has a point"}},
    {"outside_model", {"is outside 0..1900 AD"}},
    {"not_above_zero", {"is not above 0"}},
    {"outside_sides", {"is not from 100 to 20000"}},
    {"thousands_point", {"has a point and three digits"}},
    {"too_many_epochs", {"gives more than 1000000 epochs"}},
    {"column_twice", {"appears twice"}},
    {"invalid_number", {"invalid number"}},
    {"number_overflow", {"number overflow"}},
    {"table_ended", {"the table ended after"}},
    {"square_overflow", {"a square in the error formula exceeds the largest double"}},
    {"result_overflow", {"a result exceeds the largest double"}},
};

// The rows of a CSV, each the numbers of its last 19 fields (the epoch,
// the 9 values and the 9 errors; a sample table's fields stand in front,
// quoted where they hold a separator, a quote or a line end), comment
// lines and the header skipped. A header separated by ';' is of a CSV
// written with a decimal comma.
std::vector<std::vector<double>> csv_rows(const std::string& csv) {
  std::vector<std::vector<std::string>> records(1);
  records.back().emplace_back();
  bool quoted = false, line_start = true, comment = false;
  const std::size_t header_end = csv.find('\n', csv.starts_with("#") ? csv.find('\n') + 1 : 0);
  const char separator = csv.substr(0, header_end).find(';') != std::string::npos ? ';' : ',';
  for (char ch : csv) {
    if (line_start) comment = ch == '#', line_start = false;
    if (comment) {
      if (ch == '\n') line_start = true, comment = false;
      continue;
    }
    if (ch == '"') {
      quoted = !quoted;
    } else if (!quoted && ch == separator) {
      records.back().emplace_back();
    } else if (!quoted && ch == '\n') {
      records.emplace_back(1);
      line_start = true;
    } else {
      records.back().back() += ch;
    }
  }
  std::vector<std::vector<double>> rows;
  for (std::size_t r = 1; r < records.size(); ++r) {  // the header first
    const std::vector<std::string>& fields = records[r];
    if (fields.size() == 1 && fields[0].empty()) continue;
    EXPECT_GE(fields.size(), 19u);
    if (fields.size() < 19) continue;
    std::vector<double> row;
    for (std::size_t k = fields.size() - 19; k < fields.size(); ++k) {
      std::string f = fields[k];
      if (separator == ';' && f.find(',') != std::string::npos) f[f.find(',')] = '.';
      row.push_back(std::strtod(f.c_str(), nullptr));
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<double> epochs_in(const std::string& csv) {
  std::vector<double> e;
  for (const std::vector<double>& row : csv_rows(csv)) e.push_back(row[0]);
  return e;
}

std::vector<double> values_in(const std::string& csv) {
  std::vector<double> v;
  for (const std::vector<double>& row : csv_rows(csv)) v.insert(v.end(), row.begin() + 1, row.end());
  return v;
}

void expect_bits(const std::vector<double>& got, const std::vector<double>& want, const test_case& c) {
  ASSERT_EQ(got.size(), want.size()) << c.name();
  for (std::size_t k = 0; k < got.size(); ++k)
    EXPECT_EQ(conformance::to_bits(got[k]), conformance::to_bits(want[k])) << c.name() << " at " << k;
}

void expect_fault(const run_result& r, const test_case& c, const std::string& where = "") {
  EXPECT_NE(r.status, 0) << c.name();
  EXPECT_EQ(r.out, "") << c.name();
  ASSERT_TRUE(kWords.count(c.fault)) << c.name() << ": no words for " << c.fault;
  bool worded = false;
  for (const std::string& w : kWords.at(c.fault)) worded = worded || r.err.find(w) != std::string::npos;
  EXPECT_TRUE(worded) << c.name() << ": " << r.err;
  if (!where.empty()) {
    EXPECT_NE(r.err.find(where), std::string::npos) << c.name() << ": " << r.err;
  }
}

std::vector<std::string> with_decimal(std::vector<std::string> args, const test_case& c) {
  if (c.decimal != 0) args.insert(args.end(), {"--decimal", std::string(1, c.decimal)});
  return args;
}

// The epochs a run gives, or its fault.
void check_epochs(const run_result& r, const test_case& c, const std::string& where = "") {
  if (!c.ok) return expect_fault(r, c, where);
  ASSERT_EQ(r.status, 0) << c.name() << ": " << r.err;
  expect_bits(epochs_in(r.out), c.values, c);
}

void option_case(const test_case& c, const temp_dir& dir) {
  const std::vector<std::string> table = {"--table", kBundledTable};
  if (c.kind == "epoch_option") {
    for (const char* option : {"--from", "--to"}) {
      std::vector<std::string> args = table;
      if (std::string(option) == "--from") args.insert(args.end(), {"--from", c.text, "--to", "1900"});
      else args.insert(args.end(), {"--from", "0", "--to", c.text});
      args.insert(args.end(), {"--step", "1e300"});
      run_result r = run_series(with_decimal(args, c));
      if (!c.ok) {
        expect_fault(r, c, option);
      } else if (std::string(option) == "--from") {
        check_epochs(r, c);
      } else {
        EXPECT_EQ(r.status, 0) << c.name() << ": " << r.err;
      }
    }
  } else if (c.kind == "step_option") {
    run_result r = run_series(with_decimal({"--table", kBundledTable, "--from", "0", "--to", "1900", "--step", c.text}, c));
    if (!c.ok) return expect_fault(r, c, "--step");
    ASSERT_EQ(r.status, 0) << c.name() << ": " << r.err;
    std::vector<double> e = epochs_in(r.out);
    ASSERT_FALSE(e.empty()) << c.name();
    if (c.values[0] <= 1900) {
      ASSERT_GE(e.size(), 2u) << c.name();
      expect_bits({e[1]}, c.values, c);
    } else {
      EXPECT_EQ(e.size(), 1u) << c.name();
    }
  } else if (c.kind == "side_option") {
    for (const char* option : {"--width", "--height"}) {
      std::vector<std::string> args = {"--table", kBundledTable, "--format", "none", "--plot", dir.path() + "/p.svg",
                                       option, c.text};
      if (std::string(option) == "--height") args.insert(args.end(), {"--width", c.ok ? std::to_string(
                                                                                            static_cast<int>(c.values[0]))
                                                                                      : "1000"});
      run_result r = run_series(with_decimal(args, c));
      if (!c.ok) {
        expect_fault(r, c, option);
      } else {
        EXPECT_EQ(r.status, 0) << c.name() << ": " << r.err;
      }
    }
  } else if (c.kind == "range") {
    std::vector<std::string> w = conformance::words(c.text);
    ASSERT_EQ(w.size(), 3u) << c.name();
    check_epochs(run_series({"--table", kBundledTable, "--from", w[0], "--to", w[1], "--step", w[2]}), c);
  }
}

void file_case(const test_case& c, const temp_dir& dir) {
  const std::vector<std::string> table = {"--table", kBundledTable};
  if (c.kind == "list_line") {
    write_file(dir.path() + "/list.txt", c.text + "\n");
    check_epochs(run_series(with_decimal({"--table", kBundledTable, "--epochs", dir.path() + "/list.txt"}, c)), c,
                 "list.txt:1:");
  } else if (c.kind == "sample_cell") {
    const std::string sep(1, c.separator);
    write_file(dir.path() + "/samples.csv", "id" + sep + "age\nA" + sep + c.text + "\n");
    std::vector<std::string> args = {"--table", kBundledTable, "--epochs", dir.path() + "/samples.csv",
                                     "--column", "age", "--separator", c.separator == '\t' ? "tab" : sep};
    check_epochs(run_series(with_decimal(args, c)), c, "samples.csv:2:");
  } else if (c.kind == "list_file" || c.kind == "sample_file") {
    std::vector<std::string> args = {"--table", kBundledTable, "--epochs", conformance::kFiles + "/" + c.text};
    if (c.kind == "sample_file") args.insert(args.end(), {"--column", "age"});
    check_epochs(run_series(with_decimal(args, c)), c, c.at == "-" ? "" : c.text + ":" + c.at + ":");
  } else if (c.kind == "epochs") {
    std::string list;
    for (double e : conformance::epochs_of(c)) {
      if (!std::isfinite(e)) return;  // no list line is such an epoch
      char text[40];
      std::snprintf(text, sizeof text, "%.17g\n", e);
      list += text;
    }
    write_file(dir.path() + "/epochs.txt", list);
    run_result r = run_series({"--table", conformance::table_path(c.table), "--epochs", dir.path() + "/epochs.txt"});
    if (!c.ok) {
      // The tool names the list's line, from 1, of the epoch at the index.
      const bool computed = c.code.starts_with("M");
      return expect_fault(r, c, computed ? "epochs.txt:" + std::to_string(std::stoi(c.at) + 1) + ":" : "epochs.txt:");
    }
    ASSERT_EQ(r.status, 0) << c.name() << ": " << r.err;
    expect_bits(values_in(r.out), c.values, c);
  } else if (c.kind == "table_file") {
    const std::string path = conformance::kFiles + "/" + c.text;
    run_result r = run_series({"--table", path, "--from", "1502.5", "--to", "1502.5"});
    if (!c.ok) return expect_fault(r, c, c.at == "-" ? "" : c.text + ":" + c.at + ":");
    ASSERT_EQ(r.status, 0) << c.name() << ": " << r.err;
    expect_bits(values_in(r.out), c.values, c);
  }
}

TEST(Conformance, EveryCaseOfTheToolsFieldsAndFilesHasItsOutcome) {
  temp_dir dir;
  std::size_t tried = 0;
  for (const test_case& c : conformance::cases()) {
    if (c.kind == "number") continue;  // the library's reader, with no field of the tool's
    ++tried;
    option_case(c, dir);
    file_case(c, dir);
  }
  EXPECT_GT(tried, 100u);
}

}  // namespace
