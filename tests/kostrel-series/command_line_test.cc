// kostrel-series end to end: the built program in temporary directories,
// with real files and pipes. Expected texts are written out in full; the
// usage line and the CSV header are those of the program's interface.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "series_run.h"

namespace series_test {
namespace {

// Splits at each newline and keeps only the lines that end in one, so a last line without its
// newline is dropped. A carriage return stays in its line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// The first column of each CSV row after the header (and the comment line
// above it).
std::vector<std::string> epoch_column(const std::string& csv) {
  std::vector<std::string> epochs;
  std::vector<std::string> lines = lines_of(csv);
  // The rows start after the header, at index 1, or at 2 when a comment line comes first. The
  // first column is the epoch only in outputs without sample columns, since those are written
  // before it.
  for (std::size_t k = csv.starts_with("#") ? 2 : 1; k < lines.size(); ++k) epochs.push_back(lines[k].substr(0, lines[k].find(',')));
  return epochs;
}

TEST(SeriesDefaults, EveryFiveYearsOfTheTableInTheWorkingDirectory) {
  temp_dir dir;
  write_file(dir / "SCH_coeff_J-41.inp", read_file(kBundledTable));
  // No arguments at all: the table is looked for by its default name in the working directory,
  // hence the copy made there.
  run_result r = run_series({}, run_options().in_dir(dir.path()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 383u);  // the note, the header and the 381 rows of the table
  // lines_of took the newlines off; they are put back because the expected constants end in one.
  EXPECT_EQ(lines[0] + "\n", kDemonstrationLine);
  EXPECT_EQ(lines[1] + "\n", kHeader);
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  std::vector<std::string> epochs = epoch_column(r.out);
  EXPECT_EQ(epochs.front(), "0");
  // 300 steps of 5 years from 0 are 1500. The same row is lines[302], after the note and the
  // header.
  EXPECT_EQ(epochs[300], "1500");
  EXPECT_EQ(epochs.back(), "1900");
  // docs/kostrel-series.md shows g00 of the bundled table at 1500 AD as
  // 33009.4100 with --decimals 4; the CSV has the double's shortest text.
  EXPECT_EQ(lines[302].substr(0, 14), "1500,33009.41,");
}

TEST(SeriesRanges, FromPlusIStepWhileNotAboveTo) {
  struct row {
    std::vector<std::string> args;
    std::vector<std::string> epochs;
  };
  const row rows[] = {
      {{"--from", "1500", "--to", "1510", "--step", "2.5"}, {"1500", "1502.5", "1505", "1507.5", "1510"}},
      {{"--from", "1000", "--to", "1010", "--step", "4"}, {"1000", "1004", "1008"}},
      // (0.3 - 0.1) / 0.1 is 1.9999999999999998, 2 but for rounding: 0.3 is
      // the last epoch (0.1 + 2 * 0.1 would be 0.30000000000000004)
      {{"--from", "0.1", "--to", "0.3", "--step", "0.1"}, {"0.1", "0.2", "0.3"}},
      {{"--from", "0", "--to", "0.3", "--step", "0.1"}, {"0", "0.1", "0.2", "0.3"}},
      {{"--from", "1500", "--to", "1500.3", "--step", "0.1"}, {"1500", "1500.1", "1500.2", "1500.3"}},
      // 0.25 / 0.1 is 2.4999999999999996: no end, the epochs not above 0.35
      {{"--from", "0.1", "--to", "0.35", "--step", "0.1"}, {"0.1", "0.2", "0.30000000000000004"}},
      // 0.1 + 6 * 0.1 and 0.1 + 7 * 0.1 (Python's repr); an accumulated sum
      // would give 0.7 and 0.7999999999999999 instead
      {{"--from", "0.1", "--to", "0.8", "--step", "0.1"}, {"0.1", "0.2", "0.30000000000000004", "0.4", "0.5", "0.6", "0.7000000000000001", "0.8"}},
      {{"--from", "7", "--to", "7"}, {"7"}},
      {{"--from", "1899", "--step", "0.5"}, {"1899", "1899.5", "1900"}},
      {{"--to", "12", "--step", "6"}, {"0", "6", "12"}},
      {{"--from", "1900"}, {"1900"}},
      {{"--from", "+5", "--to", "1.2e1", "--step", "5e0"}, {"5", "10"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> args = r.args;
    args.insert(args.end(), {"--table", kBundledTable});
    run_result got = run_series(args);
    EXPECT_EQ(got.status, 0) << args[1];
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out.substr(0, kBundledHead.size()), kBundledHead);
    EXPECT_EQ(epoch_column(got.out), r.epochs) << args[0] << ' ' << args[1];
  }
}

TEST(SeriesEpochList, FromAFileAndFromStandardInputInTheirOrder) {
  // The list mixes comments, an empty line, a line of spaces, spaces around a number, a CRLF
  // ending and an exponent. #0 is a comment, so the single 0 comes from the line after it, and the
  // epochs keep the list's order, with 500 after 1900.
  const std::string list = "# ages of the samples\n1250\n\n   \n  1502.5  \n#0\n0\r\n1900\n5e2\n";
  const std::vector<std::string> epochs = {"1250", "1502.5", "0", "1900", "500"};
  temp_dir dir;
  write_file(dir / "ages.txt", list);
  run_result from_file = run_series({"--table", kBundledTable, "--epochs", dir / "ages.txt"});
  EXPECT_EQ(from_file.status, 0);
  EXPECT_EQ(from_file.err, "");
  EXPECT_EQ(epoch_column(from_file.out), epochs);
  run_result from_stdin = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(list));
  EXPECT_EQ(from_stdin.status, 0);
  // Comparing the whole output with the file's shows that the source of the list leaves no trace
  // in the CSV.
  EXPECT_EQ(from_stdin.out, from_file.out);
  // An epoch text is read as the program reads an answer: 24 significant
  // digits take part, so this text, a little above the midpoint of 1502.5
  // and the next double (1502.5 + 2^-43), is 1502.5; strtod's nearest
  // double would be 1502.5000000000002. The D exponent is the program's too.
  run_result program_rules = run_series({"--table", kBundledTable, "--epochs", "-"},
      run_options().with_input("1502.5000000000001136868377216160297393798828126\n1.5025D3\n"));
  EXPECT_EQ(program_rules.status, 0) << program_rules.err;
  EXPECT_EQ(epoch_column(program_rules.out), (std::vector<std::string>{"1502.5", "1502.5"}));
  // No epochs at all: the header alone.
  run_result none = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input("# none\n"));
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, kBundledHead);
}

TEST(SeriesUsageErrors, MessageAndUsageLineStatusTwoNothingOnStandardOutput) {
  struct row {
    std::vector<std::string> args;
    std::string message;
  };
  const row rows[] = {
      {{"--foo"}, "unknown option '--foo'"},
      {{"-x", "3"}, "unknown option '-x'"},
      {{"1500"}, "unexpected argument '1500'"},
      {{"--from"}, "--from needs a value"},
      {{"--from", "0", "--step"}, "--step needs a value"},
      {{"--plot"}, "--plot needs a value"},
      {{"--from", "abc"}, "--from: 'abc' is not a number"},
      {{"--from", "0x10"}, "--from: '0x10' is not a number"},
      {{"--to", "nan"}, "--to: 'nan' is not a number"},
      {{"--step", "5y"}, "--step: '5y' is not a number"},
      {{"--to", "2000"}, "--to: 2000 is outside 0..1900 AD"},
      {{"--from", "-5"}, "--from: -5 is outside 0..1900 AD"},
      {{"--from", "1900.0001"}, "--from: 1900.0001 is outside 0..1900 AD"},
      {{"--step", "0"}, "--step: 0 is not above 0"},
      {{"--step", "-2.5"}, "--step: -2.5 is not above 0"},
      {{"--from", "1000", "--to", "500"}, "--from 1000 is above --to 500"},
      {{"--from", "1000.5", "--to", "1000"}, "--from 1000.5 is above --to 1000"},
      {{"--format", "xml"}, "--format: 'xml' is not one of csv, json, none"},
      {{"--epochs", "ages.txt", "--from", "3"}, "--from excludes --epochs"},
      // the step as typed, however it is written
      {{"--step", "1e-4"}, "--step 1e-4 gives more than 1000000 epochs"},
      {{"--step", "0.001899999999"}, "--step 0.001899999999 gives more than 1000000 epochs"},
      {{"--step", "1e-320"}, "--step 1e-320 gives more than 1000000 epochs"},
      // 1900 / 0.0019 is 1000000 but for rounding, so 1000001 epochs: both ends
      {{"--step", "0.0019"}, "--step 0.0019 gives more than 1000000 epochs"},
      // an exponent without its letter: a range typed for one epoch, never
      // read as 1500e-1600 (0) or 1.45e-47
      {{"--from", "1500-1600", "--to", "5"},
       "--from: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an exponent without its "
       "letter), which is not taken here: give its two ends (--from 1500 --to 1600) or its midpoint as one epoch "
       "(1550)"},
      {{"--from", "1450-50"},
       "--from: '1450-50' looks like a range; as a number it would be 1450e-50 (an exponent without its letter), "
       "which is not taken here: give its two ends (--from and --to) or its midpoint as one epoch"},
      {{"--to", "1500-1501"},
       "--to: '1500-1501' looks like a range; as a number it would be 1500e-1501 (an exponent without its letter), "
       "which is not taken here: give its two ends (--from 1500 --to 1501) or its midpoint as one epoch (1500.5)"},
      {{"--to", "1.5+3"}, "--to: '1.5+3' has an exponent without its letter; write 1.5e+3"},
      {{"--step", "5-1"}, "--step: '5-1' has an exponent without its letter; write 5e-1"},
      {{"--step", "2.5-1"}, "--step: '2.5-1' has an exponent without its letter; write 2.5e-1"},
      {{"--plot", "p.svg", "--width", "1+3"}, "--width: '1+3' has an exponent without its letter; write 1e+3"},
      {{"--plot", "p.svg", "--height", "8-2"}, "--height: '8-2' has an exponent without its letter; write 8e-2"},
      // decimal commas: refused, naming --decimal ,; with it, a point refused
      {{"--from", "1502,5"},
       "--from: '1502,5' has a comma; for a decimal comma give --decimal , (a thousands separator is not taken: "
       "write the number without it)"},
      {{"--step", "0,5"},
       "--step: '0,5' has a comma; for a decimal comma give --decimal , (a thousands separator is not taken: "
       "write the number without it)"},
      {{"--from", "1.503", "--decimal", ","},
       "--from: '1.503' has a point, which --decimal , does not take (a thousands separator is not taken: write "
       "the number without it)"},
      {{"--decimal", ",", "--from", "1,5,0"}, "--from: '1,5,0' is not a number"},
      {{"--decimal", ";"}, "--decimal: ';' is not one of . ,"},
  };
  for (const row& r : rows) {
    run_result got = run_series(r.args);
    EXPECT_EQ(got.status, 2) << r.message;
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n" + kUsage);
  }
}

// Control bytes and bytes that are not UTF-8 from the command line are
// shown escaped in every message, whichever part makes it: the usage
// errors, the tool's failures and the library's.
TEST(SeriesMessages, OutsideTextIsShownEscaped) {
  // Usage errors end with status 2 and the usage line, the other failures with status 1 and the
  // message alone, so each message here carries its own ending.
  struct row {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const row rows[] = {
      {{"\x1b[2Jx"}, 2, "unexpected argument '\\x1b[2Jx'\n" + kUsage},
      {{"--x\x1b[31m"}, 2, "unknown option '--x\\x1b[31m'\n" + kUsage},
      {{"--format", "x\x1b[31my"}, 2, "--format: 'x\\x1b[31my' is not one of csv, json, none\n" + kUsage},
      {{"--from", "1\x07"}, 2, "--from: '1\\x07' is not a number\n" + kUsage},
      {{"--plot", "d\x1b[2J\xff/p.svg"}, 1, "d\\x1b[2J\\xff/p.svg: No such file or directory\n"},
      {{"--epochs", "e\x1b]0;t\x07.txt"}, 1, "e\\x1b]0;t\\x07.txt: No such file or directory\n"},
      {{"--table", "t\x1b[2J.inp"}, 1, "t\\x1b[2J.inp: file not found\n"},
      {{"--epochs", "-", "--column", "a\x1bge"}, 1,
       "<stdin>:1: no column 'a\\x1bge' in the header (separator ','; column 'age')\n"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    write_file(dir / "SCH_coeff_J-41.inp", read_file(kBundledTable));
    // Every run gets a good table and a good list on standard input, so only the argument of the
    // row can fail.
    run_result got = run_series(r.args, run_options().in_dir(dir.path()).with_input("age\n1500\n"));
    EXPECT_EQ(got.status, r.status) << r.message;
    // Empty also for the plot that cannot be written: that failure has to come before any CSV goes
    // out.
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message);
  }
}

// Sample columns named alike, or like an output column: the CSV header
// and the JSON fields name each column once (field_names.h's rule).
TEST(SeriesOutputs, EveryColumnHasANameOfItsOwn) {
  // With age taken as the epoch column, the other six are numbered by their place among
  // themselves, so the second id is id_2 although it stands third. The last two names differ as
  // bytes, but the JSON shows both bad bytes as U+FFFD, and only the numbers keep them apart
  // there.
  const std::string samples = "id,age,id,epoch,g00,t\xff,t\xfe\nA,1250,B,x,y,u,v\n";
  run_result csv = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age"},
                              run_options().with_input(samples));
  EXPECT_EQ(csv.status, 0) << csv.err;
  const std::string head = kDemonstrationLine + "id_1,id_2,epoch_3,g00_4,t\xff_5,t\xfe_6," + kHeader;
  EXPECT_EQ(csv.out.substr(0, head.size()), head);
  // The sample's own fields come first, without the age, which follows as the epoch 1250.
  EXPECT_EQ(csv.out.substr(head.size(), 17), "A,B,x,y,u,v,1250,");
  run_result json = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age", "--format", "json"},
                               run_options().with_input(samples));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("{\"fields\": {\"id_1\": \"A\", \"id_2\": \"B\", \"epoch_3\": \"x\", \"g00_4\": \"y\", "
                          "\"t\xef\xbf\xbd_5\": \"u\", \"t\xef\xbf\xbd_6\": \"v\"}, \"epoch\": 1250, "),
            std::string::npos)
      << json.out;
}

// The bundled table is made-up: the CSV says so above its header, the JSON
// after "table", the plot before the table's name. A table that differs from
// it in one number says nothing of the kind.
TEST(SeriesOutputs, TheDemonstrationTableIsNamedAsSuchInEveryOutput) {
  temp_dir dir;
  std::string other = read_file(kBundledTable);
  // The first nonzero digit is swapped for another, 1 for 2 and any other for 1, so the table
  // keeps its length and stays readable while one number differs.
  const std::size_t digit = other.find_first_of("123456789");
  other[digit] = other[digit] == '1' ? '2' : '1';
  write_file(dir / "SCH_coeff_J-41.inp", read_file(kBundledTable));
  write_file(dir / "other.inp", other);
  const std::string pdftotext = KOSTREL_PDFTOTEXT;
  // The name comes from the build; an empty one, or CMake's NOTFOUND, means that there is no
  // pdftotext, and the checks of the plot's text are left out.
  const bool pdf_text = !pdftotext.empty() && !pdftotext.ends_with("NOTFOUND");
  for (const char* table : {"SCH_coeff_J-41.inp", "other.inp"}) {
    const bool demonstration = std::string(table) == "SCH_coeff_J-41.inp";
    const std::vector<std::string> range = {"--table", table, "--from", "1500", "--to", "1500"};
    run_result csv = run_series(range, run_options().in_dir(dir.path()));
    EXPECT_EQ(csv.status, 0) << csv.err;
    // Comparing a bool with demonstration checks both tables with one line: the note must be there
    // for the one and missing for the other.
    EXPECT_EQ(csv.out.substr(0, kBundledHead.size()) == kBundledHead, demonstration) << table;
    EXPECT_EQ(csv.out.starts_with(kHeader), !demonstration) << table;
    std::vector<std::string> json_args = range;
    json_args.insert(json_args.end(), {"--format", "json"});
    run_result json = run_series(json_args, run_options().in_dir(dir.path()));
    const std::string note = std::string("\"table\": \"") + table + "\",\n  \"note\": \"" + kDemonstrationNote + "\",\n";
    EXPECT_EQ(json.out.find(note) != std::string::npos, demonstration) << json.out;
    EXPECT_EQ(json.out.find("demonstration") != std::string::npos, demonstration) << table;
    if (!pdf_text) continue;
    std::vector<std::string> plot_args = range;
    // These arguments follow those of range, so --to is given twice, and a repeated option has to
    // be accepted.
    plot_args.insert(plot_args.end(), {"--to", "1900", "--format", "none", "--plot", "p.pdf"});
    // Both tables write p.pdf, so a failed run must stop the test here: otherwise the text of the
    // earlier plot could be read in its place.
    ASSERT_EQ(run_series(plot_args, run_options().in_dir(dir.path())).status, 0);
    // The last - makes pdftotext write to its standard output, which is the pipe read below.
    FILE* p = ::popen((pdftotext + " '" + (dir / "p.pdf") + "' -").c_str(), "r");
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    ::pclose(p);
    EXPECT_EQ(text.find(std::string("demonstration table ") + table) != std::string::npos, demonstration) << text;
    EXPECT_EQ(text.find("demonstration") != std::string::npos, demonstration) << text;
    EXPECT_NE(text.find(std::string("table ") + table), std::string::npos) << text;
  }
}

// --decimals 4: the digits of the report of `kostrel` at 1500 AD (gkm,
// hkm, egkm, ehkm of its table), in the CSV's order; the epoch as before.
TEST(SeriesDecimals, TheReportsDigitsInTheCsvOnly) {
  run_result four = run_series({"--table", kBundledTable, "--from", "1500", "--to", "1500", "--decimals", "4"});
  EXPECT_EQ(four.status, 0) << four.err;
  EXPECT_EQ(four.out, kBundledHead +
                          "1500,33009.4100,15873.5651,3354.7463,11410.3628,-3287.0770,3734.0245,-332.0747,"
                          "-3809.6160,-2671.4516,467.7524,800.6116,650.8711,685.2990,492.5210,443.8745,417.5931,"
                          "427.9297,452.3470\n");
  run_result none = run_series({"--table", kBundledTable, "--from", "1502.5", "--to", "1502.5", "--decimals", "0"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out.substr(kBundledHead.size(), 13), "1502.5,32988,");
  // Values below 1 in size have their 0 before the point, with either
  // decimal mark: a table of 0.5, its second number of each row -0.25.
  temp_dir dir;
  std::string half;
  for (int row = 0; row < 381; ++row) {
    half += "0.5 -0.25";
    for (int k = 2; k < 20; ++k) half += " 0.5";
    half += "\n";
  }
  write_file(dir / "half.inp", half);
  for (const char* decimal : {".", ","}) {
    run_result small = run_series({"--table", dir / "half.inp", "--from", "1500", "--to", "1500", "--decimals", "4",
                                   "--decimal", decimal});
    EXPECT_EQ(small.status, 0) << small.err;
    const std::string row = decimal == std::string(".") ? "\n1500,0.5000,-0.2500,-0.2500," : "\n1500;0,5000;-0,2500;-0,2500;";
    EXPECT_NE(small.out.find(row), std::string::npos) << small.out;
  }
  struct row {
    std::vector<std::string> args;
    std::string message;
  };
  const row rows[] = {
      {{"--decimals", "17"}, "--decimals: '17' is not a count of places from 0 to 16"},
      {{"--decimals", "-1"}, "--decimals: '-1' is not a count of places from 0 to 16"},
      {{"--decimals", "4.0"}, "--decimals: '4.0' is not a count of places from 0 to 16"},
      {{"--decimals", "004"}, "--decimals: '004' is not a count of places from 0 to 16"},
      {{"--decimals", "4", "--format", "json"}, "--decimals is for CSV: JSON keeps every digit"},
  };
  for (const row& r : rows) {
    run_result got = run_series(r.args);
    EXPECT_EQ(got.status, 2) << r.message;
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n" + kUsage);
  }
}

TEST(SeriesBadData, ABadLineOfAnEpochListNamesTheFileAndTheLineStatusOne) {
  struct row {
    std::string list, message;  // message after "<name>:"
  };
  const row rows[] = {
      {"1500\nabc\n", "2: 'abc' is not a number"},
      {"# ages\n\n1900.5\n", "3: 1900.5 is outside 0..1900 AD"},
      {"1500 1600\n", "1: '1500 1600' is not a number"},
      {"-1\n", "1: -1 is outside 0..1900 AD"},
      {"1,5\n", "1: '1,5' has a comma; for a decimal comma give --decimal , (a thousands separator is not taken: "
                 "write the number without it)"},
      {"1,5,0\n", "1: '1,5,0' is not a number"},
      {"1500\n1500-1600\n", "2: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an exponent "
                            "without its letter), which is not taken here: give one epoch, such as its midpoint 1550"},
      {"5-1\n", "1: '5-1' looks like a range; as a number it would be 5e-1 (an exponent without its letter), which "
                 "is not taken here: give one epoch"},
      {" 1.5+3 # x\n", "1: '1.5+3' has an exponent without its letter; write 1.5e+3"},
      {"1500\r1600\rabc\r", "3: 'abc' is not a number"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    write_file(dir / "ages.txt", r.list);
    run_result file = run_series({"--table", kBundledTable, "--epochs", "ages.txt"}, run_options().in_dir(dir.path()));
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(file.err, "kostrel-series: ages.txt:" + r.message + "\n");
    run_result in = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(r.list));
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.err, "kostrel-series: <stdin>:" + r.message + "\n");
  }
}

TEST(SeriesFailures, ATableThatCannotBeReadGivesTheLibrarysMessageStatusOne) {
  struct row {
    std::string table, message;
  };
  // The numbers may be spread unevenly over the lines; what counts is their total, 381 rows of 20
  // = 7620. Lines and columns in a message count from 1.
  const row rows_of_cases[] = {
      // line 3, column 9: the text after "1.5 1.5 "
      {"1.5\n1.5\n1.5 1.5 abc 1.5\n", "t.inp:3:9: invalid number 'abc'"},
      {"1 2 3\n4 5\n", "t.inp: the table ended after 5 of 7620 numbers"},
      {"", "t.inp: the table ended after 0 of 7620 numbers"},
  };
  for (const row& r : rows_of_cases) {
    temp_dir dir;
    write_file(dir / "t.inp", r.table);
    run_result got = run_series({"--table", "t.inp"}, run_options().in_dir(dir.path()));
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n");
  }
  temp_dir dir;
  run_result missing = run_series({}, run_options().in_dir(dir.path()));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kostrel-series: SCH_coeff_J-41.inp: file not found\n");
  EXPECT_TRUE(dir.entries().empty());  // nothing created, unlike the program's table
}

TEST(SeriesFailures, AnUnreadableEpochListGivesTheSystemsReasonStatusOne) {
  temp_dir dir;
  run_result got = run_series({"--table", kBundledTable, "--epochs", "none.txt"}, run_options().in_dir(dir.path()));
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "kostrel-series: none.txt: No such file or directory\n");
  // On Linux a directory can be opened for reading and only the read fails, so this covers a
  // failure after the opening, where none.txt fails at the opening itself.
  std::filesystem::create_directory(dir / "ages");
  run_result directory = run_series({"--table", kBundledTable, "--epochs", "ages"}, run_options().in_dir(dir.path()));
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.out, "");
  EXPECT_EQ(directory.err, "kostrel-series: ages: Is a directory\n");
}

TEST(SeriesFailures, AFullStandardOutputIsAFailure) {
  // Every write to /dev/full fails with ENOSPC, so the program has to check its writing before it
  // reports success.
  run_result got = run_series({"--table", kBundledTable}, run_options().stdout_to("/dev/full"));
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "kostrel-series: standard output: No space left on device\n");
  run_result json = run_series({"--table", kBundledTable, "--format", "json"}, run_options().stdout_to("/dev/full"));
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, "kostrel-series: standard output: No space left on device\n");
}

TEST(SeriesFailures, APlotThatCannotBeWrittenLeavesNoFileUnderItsName) {
  temp_dir dir;
  // An old plot and an empty directory stand ready, so that each row can be checked against them:
  // a failure must leave both as they were.
  write_file(dir / "old.svg", "old");
  std::filesystem::create_directory(dir / "sub");
  struct row {
    std::string plot, message;
    run_options o;
  };
  const row rows[] = {
      {"nodir/p.svg", "nodir/p.svg: No such file or directory", {}},
      {"sub", "sub: Is a directory", {}},
      // A write cut by the file-size limit, over an old plot and a new name.
      {"old.svg", "old.svg: File too large", run_options().file_size_at_most(4096)},
      {"new.svg", "new.svg: File too large", run_options().file_size_at_most(4096)},
  };
  for (const row& r : rows) {
    run_options o = r.o;
    // The rows are const, so the directory is set on a copy, which keeps the row's file-size
    // limit.
    o.workdir = dir.path();
    run_result got = run_series({"--table", kBundledTable, "--plot", r.plot}, o);
    EXPECT_EQ(got.status, 1) << r.plot;
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n");
    // Exactly the two names from the start: neither a partial plot nor a temporary file may stay
    // behind, and old.svg keeps its text even when the new plot was cut at 4096 bytes.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"old.svg", "sub"})) << r.plot;
    EXPECT_EQ(read_file(dir / "old.svg"), "old");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
  }
}

TEST(SeriesFormats, NoneWritesOnlyThePlotAndJsonIsOneObject) {
  temp_dir dir;
  run_result none = run_series({"--table", kBundledTable, "--format", "none", "--plot", dir / "p.svg"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");
  EXPECT_EQ(read_file(dir / "p.svg").substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  run_result json = run_series({"--table", kBundledTable, "--format", "json", "--from", "1500", "--to", "1500"});
  EXPECT_EQ(json.status, 0);
  // 33009.41: g00 at 1500 AD in docs/kostrel-series.md's CSV, as the shortest text.
  const std::string head = "{\n  \"model\": \"KOSTREL.J-41\",\n  \"table\": \"" + kBundledTable +
                           "\",\n  \"note\": \"" + kDemonstrationNote + "\",\n  \"units\": {\"epoch\": \"years AD\", \"values\": \"nT\", \"errors\": "
                           "\"nT, 95%\"},\n  \"coefficients\": [\"g00\", \"g10\", \"g11\", \"h11\", \"g20\", "
                           "\"g21\", \"h21\", \"g22\", \"h22\"],\n  \"series\": [\n    {\"epoch\": 1500, "
                           "\"values\": [33009.41, ";
  EXPECT_EQ(json.out.substr(0, head.size()), head);
  // There is one epoch only, so the last nine bytes close its errors, its own object, the series
  // and the outer object, with a final newline.
  EXPECT_EQ(json.out.substr(json.out.size() - 9), "]}\n  ]\n}\n");
}

TEST(SeriesHelp, HelpAndVersionOnStandardOutputStatusZero) {
  run_result version = run_series({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kostrel-series 1.0.0\n");
  EXPECT_EQ(version.err, "");
  run_result help = run_series({"--help"});
  EXPECT_EQ(help.status, 0);
  // The newline before kUsage makes sure that the usage line begins a line of the help.
  EXPECT_NE(help.out.find("\n" + kUsage), std::string::npos);
  EXPECT_NE(help.out.find("  --epochs FILE|-     read the epochs from FILE"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace series_test

namespace series_test {
namespace {

// --threads: the same bytes for any number of threads, over a series of
// several blocks, as CSV and JSON, with a sample table and with a plot
// (whose rows are held in memory); a failure of the computation in a late
// block is reported before anything is written; a bad count is a usage
// error.
TEST(SeriesThreads, TheSameOutputOnAnyNumberOfThreads) {
  temp_dir dir;
  std::string samples = "id,age\n";
  for (int k = 0; k < 9000; ++k) samples += "s" + std::to_string(k) + "," + std::to_string(k * 0.211) + "\n";
  write_file(dir / "samples.csv", samples);
  const std::vector<std::vector<std::string>> runs = {
      {"--step", "0.09"},  // 21112 epochs
      {"--step", "0.09", "--format", "json"},
      {"--epochs", dir / "samples.csv", "--column", "age", "--format", "json"},
      {"--epochs", dir / "samples.csv", "--column", "age"},
      {"--from", "100", "--to", "1000", "--step", "0.1", "--plot", dir / "p.png", "--width", "100"},
  };
  for (std::vector<std::string> args : runs) {
    args.insert(args.end(), {"--table", kBundledTable});
    run_result one = run_series(args);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_GT(one.out.size(), 1000000u);
    for (const char* n : {"7", "64", "0"}) {
      std::vector<std::string> with = args;
      with.insert(with.end(), {"--threads", n});
      run_result r = run_series(with);
      EXPECT_EQ(r.status, 0) << n;
      EXPECT_TRUE(r.out == one.out) << args[1] << " --threads " << n;
    }
  }
  // 16 workers under 256 MiB of address space: those that cannot have the
  // memory leave their blocks to the others, and the output is the same.
  // Where the calling thread is left without memory too (how much the
  // workers held when they left depends on the machine's timing), the run
  // fails as out of memory, with status 1: never a crash, never a success
  // with other bytes.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their shadows reserve terabytes
  {
    const std::vector<std::string> args = {"--table", kBundledTable, "--step", "0.01"};
    for (const char* format : {"csv", "json"}) {
      std::vector<std::string> with = args;
      with.insert(with.end(), {"--format", format});
      run_result alone = run_series(with);
      with.insert(with.end(), {"--threads", "16"});
      for (int attempt = 0; attempt < 5; ++attempt) {
        run_result r = run_series(with, run_options().memory_at_most(rlim_t{256} << 20));
        if (r.status == 0) {
          EXPECT_TRUE(r.out == alone.out) << format;
        } else {
          EXPECT_EQ(r.status, 1) << format << ": " << r.err;  // 128 + a signal for a crash
          EXPECT_EQ(r.err, "kostrel-series: out of memory\n") << format;
        }
      }
    }
  }
#endif
  // The last row of this table overflows the error formula near 1900 AD.
  std::string table;
  for (int row = 1; row <= 381; ++row)
    for (int k = 0; k < 20; ++k) table += std::string(row == 381 ? "1e300" : "1") + (k == 19 ? "\n" : " ");
  write_file(dir / "big.inp", table);
  // Every run checks what it evaluates, --format none without a plot too.
  for (const char* n : {"1", "7"}) {
    for (const char* format : {"csv", "json", "none"}) {
      run_result r =
          run_series({"--table", dir / "big.inp", "--step", "0.09", "--threads", n, "--format", format});
      EXPECT_EQ(r.status, 1) << format;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "kostrel-series: " + (dir / "big.inp") +
                           ": at epoch 1895.04 a result exceeds the largest double (floating-point error: overflow)\n");
    }
  }
  // In a long list or a sample table, the failure names the epoch's line.
  std::string list(200000 * 4, '\n');
  for (std::size_t k = 0; k < list.size(); k += 4) list.replace(k, 3, "100");
  list += "# the last\n1899\n";
  write_file(dir / "ages.txt", list);
  write_file(dir / "samples.csv", "id,age\nA,100\n\"B\nC\",1899\n");
  const struct {
    std::vector<std::string> args;
    std::string where;
  } listed[] = {
      {{"--epochs", dir / "ages.txt"}, dir / "ages.txt:200002: "},
      {{"--epochs", dir / "ages.txt", "--plot", dir / "p.svg"}, dir / "ages.txt:200002: "},
      {{"--epochs", dir / "samples.csv", "--column", "age", "--format", "json"}, dir / "samples.csv:3: "},
  };
  for (const auto& l : listed)
    for (const char* n : {"1", "7"}) {
      std::vector<std::string> args = l.args;
      args.insert(args.end(), {"--table", dir / "big.inp", "--threads", n});
      run_result r = run_series(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "kostrel-series: " + l.where + (dir / "big.inp") +
                           ": at epoch 1899 a result exceeds the largest double (floating-point error: overflow)\n");
    }
  for (const char* bad : {"-1", "x", "4097", "1.5"}) {
    run_result r = run_series({"--table", kBundledTable, "--threads", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.err, std::string("kostrel-series: --threads: '") + bad +
                         "' is not a count of threads from 0 to 4096\n" + kUsage);
  }
}

}  // namespace
}  // namespace series_test
