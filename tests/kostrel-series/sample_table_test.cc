// kostrel-series with a user's sample list from a spreadsheet: a CSV table
// with a header row, the epochs in one named column, the other fields kept
// in front of the model's values. Run end to end on real files and pipes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "series_run.h"

namespace series_test {
namespace {

// The output for the listed epochs, one per line, without --column: the
// part after the sample fields must be exactly this.
std::string plain_output(const std::string& epochs) {
  return run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(epochs)).out;
}

// Each output line with its first `fields` comma-separated fields put in
// front (the comment line above the header as it is): what the tool must
// write for a sample table.
std::string with_fields(const std::string& plain, const std::vector<std::string>& fronts) {
  std::string out;
  std::size_t k = 0;
  std::size_t first = plain.starts_with("#") ? plain.find('\n') + 1 : 0;
  out = plain.substr(0, first);
  for (std::size_t start = first; start < plain.size(); ++k) {
    std::size_t end = plain.find('\n', start) + 1;
    out += fronts.at(k) + plain.substr(start, end - start);
    start = end;
  }
  return out;
}

TEST(SeriesSampleTable, TheFieldsOfEachRowComeBackInFrontOfTheModelsValues) {
  const std::string plain = plain_output("1250\n1502.5\n0\n");
  const std::vector<std::string> fronts = {"sample,site,", "A1,\"Roma, Forum\",", "B2,\"say \"\"hi\"\"\",",
                                           "C3,\"two\nlines\","};
  struct row {
    const char* what;
    std::string csv;
    std::vector<std::string> extra;
  };
  const row rows[] = {
      {"commas, LF", "sample,site,age\nA1,\"Roma, Forum\",1250\nB2,\"say \"\"hi\"\"\",1502.5\nC3,\"two\nlines\",0\n", {}},
      {"semicolons, CR LF, a byte order mark (a spreadsheet's export)",
       "\xef\xbb\xbfsample;site;age\r\nA1;Roma, Forum;1250\r\nB2;\"say \"\"hi\"\"\";1502.5\r\nC3;\"two\nlines\";0\r\n", {}},
      {"tabs, no last line end, blanks around the epoch, a blank line",
       "sample\tsite\tage\nA1\tRoma, Forum\t 1250 \n\nB2\tsay \"\"hi\"\"\t1.5025d3\nC3\t\"two\nlines\"\t0", {}},
      {"the separator given", "sample;site;age\nA1;Roma, Forum;1250\nB2;\"say \"\"hi\"\"\";1502.5\nC3;\"two\nlines\";0\n",
       {"--separator", ";"}},
  };
  for (const row& r : rows) {
    temp_dir dir;
    write_file(dir / "samples.csv", r.csv);
    std::vector<std::string> args = {"--table", kBundledTable, "--epochs", dir / "samples.csv", "--column", "age"};
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    run_result got = run_series(args);
    EXPECT_EQ(got.status, 0) << r.what << ": " << got.err;
    std::vector<std::string> expected_fronts = fronts;
    if (std::string(r.what).starts_with("tabs")) expected_fronts[2] = "B2,\"say \"\"\"\"hi\"\"\"\"\",";  // unquoted there
    EXPECT_EQ(got.out, with_fields(plain, expected_fronts)) << r.what;
  }
  // The same from standard input, and as JSON.
  run_result json = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age", "--format", "json"},
                               run_options().with_input("sample,age\nA\xc3\xa9,1250\n"));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\n    {\"fields\": {\"sample\": \"A\xc3\xa9\"}, \"epoch\": 1250, \"values\": ["),
            std::string::npos)
      << json.out;
}

TEST(SeriesSampleTable, BadCellsAndTablesNameTheirLineAndColumn) {
  struct row {
    std::string csv, message;
  };
  const row rows[] = {
      {"sample,age\nA,1250\nB,\n", "samples.csv:3: column 2 (age) is empty"},
      {"sample,age\nA,1250\nB,  \n", "samples.csv:3: column 2 (age) is empty"},
      {"sample,age\nA,abc\n", "samples.csv:2: column 2 (age): 'abc' is not a number"},
      {"sample,age\nA,2000\n", "samples.csv:2: column 2 (age): 2000 is outside 0..1900 AD"},
      {"sample,\"x\ny\",age\n\"a\nb\",1,abc\n", "samples.csv:3: column 3 (age): 'abc' is not a number"},
      {"sample,years\nA,1250\n", "samples.csv:1: no column 'age' in the header"},
      {"age,age\n1,2\n", "samples.csv:1: column 'age' appears twice"},
      {"sample,age\nA,1250,x\n", "samples.csv:2: 3 fields where the header has 2"},
      {"sample,age\n\"A,1250\n", "samples.csv:2: a quoted field that does not end"},
      {"sample,age\n\"A\"x,1250\n", "samples.csv:2: text after the closing quote of a field"},
      {"", "samples.csv: no header row"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    write_file(dir / "samples.csv", r.csv);
    run_result got = run_series({"--table", kBundledTable, "--epochs", "samples.csv", "--column", "age"},
                                run_options().in_dir(dir.path()));
    EXPECT_EQ(got.status, 2) << r.message;
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n" + kUsage);
  }
  const struct {
    std::vector<std::string> args;
    std::string message;
  } usage[] = {
      {{"--column", "age"}, "--column requires --epochs"},
      {{"--epochs", "-", "--separator", ";"}, "--separator requires --column"},
      {{"--epochs", "-", "--column", "age", "--separator", "|"}, "--separator: '|' is not one of , ; tab"},
  };
  for (const auto& u : usage) {
    run_result got = run_series(u.args);
    EXPECT_EQ(got.status, 2) << u.message;
    EXPECT_EQ(got.err, "kostrel-series: " + u.message + "\n" + kUsage);
  }
}

}  // namespace
}  // namespace series_test
