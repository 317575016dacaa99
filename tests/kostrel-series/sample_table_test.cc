// kostrel-series with a user's sample list from a spreadsheet: a CSV table
// with a header row, the epochs in one named column, the other fields kept
// in front of the model's values. Run end to end on real files and pipes.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "series_run.h"
#include "support/utf16_text.h"

namespace series_test {
namespace {

// The output for the listed epochs, one per line, without --column: the
// part after the sample fields must be exactly this.
std::string plain_output(const std::string& epochs) {
  return run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(epochs)).out;
}

using test_support::utf16;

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

// Every control character of a field, 0x01 to 0x1f, is escaped in the
// JSON (\u0001 .. \u001f), as are quotes and backslashes; DEL and the rest
// stand as they are.
TEST(SeriesSampleTable, EveryControlCharacterOfAFieldIsEscapedInTheJson) {
  temp_dir dir;
  std::string field;
  for (int c = 1; c < 0x20; ++c)
    if (c != '\n' && c != '\r') field += static_cast<char>(c);
  field += "\x7f\"\\x";
  write_file(dir / "samples.csv", "note,age\n\"" + std::string(field).replace(field.find('"'), 1, "\"\"") + "\",1500\n");
  run_result r = run_series({"--table", kBundledTable, "--epochs", dir / "samples.csv", "--column", "age", "--format",
                             "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string escaped =
      "\"note\": \"\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\u0008\\u0009\\u000b\\u000c"
      "\\u000e\\u000f\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a"
      "\\u001b\\u001c\\u001d\\u001e\\u001f\x7f\\\"\\\\x\"";
  EXPECT_NE(r.out.find(escaped), std::string::npos) << r.out.substr(0, 600);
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
      {"blank lines and rows of empty fields above the header, among the rows and at the end",
       "\n \r\n;;\nsample;site;age\nA1;Roma, Forum;1250\n;;\n ; ;\t\nB2;\"say \"\"hi\"\"\";1502.5\nC3;\"two\nlines\";0\n;;\n;;\n", {}},
      {"lone CR line ends, a CR after the last unquoted field",
       "sample,site,age\rA1,\"Roma, Forum\",1250\rB2,\"say \"\"hi\"\"\",1502.5\rC3,\"two\nlines\",0\r", {}},
      {"a Ctrl+Z line ends the table", "sample,site,age\r\nA1,\"Roma, Forum\",1250\r\nB2,\"say \"\"hi\"\"\",1502.5\r\n"
       "C3,\"two\nlines\",0\r\n\x1a\r\nD4,x,abc\r\n", {}},
      {"a final Ctrl+Z", "sample,site,age\nA1,\"Roma, Forum\",1250\nB2,\"say \"\"hi\"\"\",1502.5\nC3,\"two\nlines\",0\x1a", {}},
      {"Excel's first line sep=;, which is no header", "sep=;\r\nsample;site;age\r\nA1;Roma, Forum;1250\r\n"
       "B2;\"say \"\"hi\"\"\";1502.5\r\nC3;\"two\nlines\";0\r\n", {}},
      {"sep=, over a header that holds more semicolons", "sep=,\nsample,site,age\nA1,\"Roma, Forum\",1250\n"
       "B2,\"say \"\"hi\"\"\",1502.5\nC3,\"two\nlines\",0\n", {}},
      {"blanks around the header's names", "sample ,site, age \nA1,\"Roma, Forum\",1250\nB2,\"say \"\"hi\"\"\",1502.5\n"
       "C3,\"two\nlines\",0\n", {}},
      {"UTF-16 little-endian with its mark", utf16(u"sample\tsite\tage\r\nA1\t\"Roma, Forum\"\t1250\r\n"
       u"B2\t\"say \"\"hi\"\"\"\t1502.5\r\nC3\t\"two\nlines\"\t0\r\n", false), {}},
      {"UTF-16 big-endian with its mark", utf16(u"sample,site,age\nA1,\"Roma, Forum\",1250\n"
       u"B2,\"say \"\"hi\"\"\",1502.5\nC3,\"two\nlines\",0", true), {}},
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
    if (std::string(r.what).starts_with("blanks around")) expected_fronts[0] = "sample ,site,";  // as they were
    EXPECT_EQ(got.out, with_fields(plain, expected_fronts)) << r.what;
  }
  // The same from standard input, and as JSON.
  run_result json = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age", "--format", "json"},
                               run_options().with_input("sample,age\nA\xc3\xa9,1250\n"));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\n    {\"fields\": {\"sample\": \"A\xc3\xa9\"}, \"epoch\": 1250, \"values\": ["),
            std::string::npos)
      << json.out;
  // UTF-16 comes out as UTF-8: a letter of two bytes, one of four (a
  // surrogate pair), and a lone surrogate as U+FFFD.
  run_result wide = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age", "--format", "json"},
                               run_options().with_input(utf16(u"sample,age\nA\u00e9\U0001F600\xd800,1250\n", false)));
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_NE(wide.out.find("{\"fields\": {\"sample\": \"A\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\"}, \"epoch\": 1250,"),
            std::string::npos)
      << wide.out;
}

TEST(SeriesSampleTable, BadCellsAndTablesNameTheirLineAndColumn) {
  struct row {
    std::string csv, message;
  };
  const row rows[] = {
      {"sample,age\nA,1250\nB,\n", "samples.csv:3: column 2 (age) is empty"},
      {"sample,age\nA,1250\nB,  \n", "samples.csv:3: column 2 (age) is empty"},
      {"age\n\"\"\n1500\n", "samples.csv:2: column 1 (age) is empty"},
      {"sample,age\n,\"\"\n", "samples.csv:2: column 2 (age) is empty"},
      {"sample,age\nA,abc\n", "samples.csv:2: column 2 (age): 'abc' is not a number"},
      {"sample,age\nA,1500\r\nB,x\r", "samples.csv:3: column 2 (age): 'x' is not a number"},
      {"sample,age\nA,2000\n", "samples.csv:2: column 2 (age): 2000 is outside 0..1900 AD"},
      {"sample,\"x\ny\",age\n\"a\nb\",1,abc\n", "samples.csv:3: column 3 (age): 'abc' is not a number"},
      {"sample,age\nA,1500-1600\n",
       "samples.csv:2: column 2 (age): '1500-1600' looks like a range; as a number it would be 1500e-1600 (an "
       "exponent without its letter), which is not taken here: give one epoch, such as its midpoint 1550"},
      {"sample;age\nA;1450-50\n",
       "samples.csv:2: column 2 (age): '1450-50' looks like a range; as a number it would be 1450e-50 (an "
       "exponent without its letter), which is not taken here: give one epoch"},
      {"sample,age\nA,1.5+3\n", "samples.csv:2: column 2 (age): '1.5+3' has an exponent without its letter; write 1.5e+3"},
      {"\n,\nsample,years\nA,1250\n", "samples.csv:3: no column 'age' in the header (separator ','; columns 'sample', 'years')"},
      {"Age;id\n1500;a\n", "samples.csv:1: no column 'age' in the header (separator ';'; columns 'Age', 'id')"},
      {"x\x1b[2J\tage2\n", "samples.csv:1: no column 'age' in the header (separator tab; columns 'x\\x1b[2J', 'age2')"},
      {"a,b,c,d,e,f,g,h,i,j\n", "samples.csv:1: no column 'age' in the header (separator ','; columns 'a', 'b', 'c', "
       "'d', 'e', 'f', 'g', 'h', ... (10 in all))"},
      {std::string(30, 'n') + "\n", "samples.csv:1: no column 'age' in the header (separator ','; column '" +
       std::string(20, 'n') + "...')"},
      {"age,age\n1,2\n", "samples.csv:1: column 'age' appears twice"},
      {"age, age\n1,2\n", "samples.csv:1: column 'age' appears twice"},
      // a name that differs by a no-break space alone shows it escaped
      {"id,age\xc2\xa0\n1,1500\n",
       "samples.csv:1: no column 'age' in the header (separator ','; columns 'id', 'age\\xc2\\xa0')"},
      {"id,\xe2\x80\xaf age\n1,1500\n",
       "samples.csv:1: no column 'age' in the header (separator ','; columns 'id', '\\xe2\\x80\\xaf age')"},
      {"id,\xc2\xa0" "ag\xc3\xa9\n1,1500\n",
       "samples.csv:1: no column 'age' in the header (separator ','; columns 'id', '\xc2\xa0" "ag\xc3\xa9')"},
      // the header after sep= is line 2
      {"sep=;\nid;years\n", "samples.csv:2: no column 'age' in the header (separator ';'; columns 'id', 'years')"},
      {"sep=;\nid;age\n1;x\n", "samples.csv:3: column 2 (age): 'x' is not a number"},
      // a decimal comma without --decimal ,
      {"sample;age\nA;1502,5\n",
       "samples.csv:2: column 2 (age): '1502,5' has a comma; for a decimal comma give --decimal , (a thousands "
       "separator is not taken: write the number without it)"},
      // a thousands point (a German export's 1503) in a table of ';' without --decimal
      {"sample;age\nA;1502.5\nB;1.503\n",
       "samples.csv:3: column 2 (age): '1.503' has a point and three digits in a table separated by ';': 1.503 "
       "with a decimal point, 1503 with a thousands point; give --decimal . or --decimal , to say which"},
      {"sep=;\r\nsample;age\r\nA;123.450\r\n",
       "samples.csv:3: column 2 (age): '123.450' has a point and three digits in a table separated by ';': 123.45 "
       "with a decimal point, 123450 with a thousands point; give --decimal . or --decimal , to say which"},
      // a CR LF in quotes is one line end: the lines after it count right
      {"sample,age\n\"a\r\nb\r\nc\",1\r\nB,x\r\n", "samples.csv:5: column 2 (age): 'x' is not a number"},
      {"sample,age\n\"a\rb\nc\",1\nB,x\n", "samples.csv:5: column 2 (age): 'x' is not a number"},
      {"sample,age\nA,1250,x\n", "samples.csv:2: column 3: 3 fields where the header has 2"},
      {"sample,age,site\nA,1250\n", "samples.csv:2: column 3: 2 fields where the header has 3"},
      {"sample,age\n\"A,1250\n", "samples.csv:2: column 1: a quoted field that does not end"},
      {"sample,age\n1,\"A\n\"x\n", "samples.csv:2: column 2: text after the closing quote of a field"},
      {"", "samples.csv: no header row"},
      {"\n,,\n", "samples.csv: no header row"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    write_file(dir / "samples.csv", r.csv);
    run_result got = run_series({"--table", kBundledTable, "--epochs", "samples.csv", "--column", "age"},
                                run_options().in_dir(dir.path()));
    EXPECT_EQ(got.status, 1) << r.message;
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n");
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

// The separator is found as the records are read: a quote opens a field
// only as its first character, so a stray quote inside a name hides no
// separator after it.
// In a table of ';' a point and three digits are read where --decimal
// says how, or where the number is of another form.
TEST(SeriesSampleTable, AThousandsPointIsReadWhereTheMarkIsGivenOrTheFormDiffers) {
  temp_dir dir;
  const struct {
    std::string csv;
    std::vector<std::string> args;
    std::string epochs;
  } cases[] = {
      {"id;age\nA;1.503\n", {"--decimal", "."}, "1.503"},
      {"id;age\nA;1.503\n", {"--separator", ";", "--decimal", "."}, "1.503"},
      {"id;age\nA;1502.5\nB;1250\nC;1234.503\nD;1.5030\nE;1.50\n", {}, "1502.5 1250 1234.503 1.503 1.5"},
      {"id,age\nA,1.503\n", {}, "1.503"},
      {"id\tage\nA\t1.503\n", {}, "1.503"},
  };
  for (const auto& c : cases) {
    write_file(dir / "samples.csv", c.csv);
    std::vector<std::string> args = {"--table", kBundledTable, "--epochs", dir / "samples.csv", "--column", "age"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    run_result r = run_series(args);
    ASSERT_EQ(r.status, 0) << c.csv << r.err;
    std::string epochs;
    std::size_t at = r.out.find('\n', r.out.find("\nid") + 1) + 1;
    while (at < r.out.size()) {
      std::size_t end = r.out.find('\n', at);
      std::string line = r.out.substr(at, end - at);
      std::size_t first = line.find_first_of(",;\t") + 1;
      epochs += (epochs.empty() ? "" : " ") + line.substr(first, line.find_first_of(",;\t", first) - first);
      at = end + 1;
    }
    EXPECT_EQ(epochs, c.epochs) << c.csv;
  }
}

// --separator tab (or a tab character) is the tab, never the letter t,
// over a header the detection would read otherwise.
TEST(SeriesSampleTable, TheSeparatorOptionNamesTheTab) {
  temp_dir dir;
  write_file(dir / "samples.txt", "site,text\tage\nRoma, Forum\t1250\n");
  for (const char* tab : {"tab", "\t"}) {
    run_result r = run_series({"--table", kBundledTable, "--epochs", dir / "samples.txt", "--column", "age",
                               "--separator", tab});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n\"site,text\",epoch,g00,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n\"Roma, Forum\",1250,"), std::string::npos) << r.out;
  }
}

TEST(SeriesSampleTable, TheSeparatorIsFoundWithTheParsersQuoteRule) {
  const std::string plain = plain_output("1000\n");
  struct row {
    std::string csv, fronts0, fronts1;
  };
  const row rows[] = {
      {"size 5\";id;age\n1;a;1000\n", "\"size 5\"\"\",id,", "1,a,"},
      {"\"a;b\",id,age\n1,a,1000\n", "a;b,id,", "1,a,"},
      {"\"a,b\";id;age\n1;a;1000\n", "\"a,b\",id,", "1,a,"},
  };
  for (const row& r : rows) {
    run_result got = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "age"},
                                run_options().with_input(r.csv));
    EXPECT_EQ(got.status, 0) << r.csv << ": " << got.err;
    EXPECT_EQ(got.out, with_fields(plain, {r.fronts0, r.fronts1})) << r.csv;
  }
}

// The epochs plain_output gives, as --decimal , writes them: the numbers'
// points as commas, the columns' commas as semicolons (the comment line
// above the header as it is).
std::string with_decimal_commas(const std::string& plain) {
  std::size_t first = plain.starts_with("#") ? plain.find('\n') + 1 : 0;
  std::string out = plain.substr(first);
  for (char& c : out) c = c == '.' ? ',' : c == ',' ? ';' : c;
  return plain.substr(0, first) + out;
}

TEST(SeriesDecimalComma, ReadAndWrittenWithTheSampleFieldsAsTheyWere) {
  const std::string plain = plain_output("1502.5\n1250\n");
  run_result got = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "Alter", "--decimal", ","},
                              run_options().with_input("Probe;Ort;Alter\nA1.5;K\xc3\xb6ln, Dom;1502,5\n"
                                                       "B2;\"a;b\";1250\n"));
  EXPECT_EQ(got.status, 0) << got.err;
  const std::string want = with_decimal_commas(plain);
  // A field that holds the separator is quoted; one that holds a comma too.
  std::vector<std::string> fronts = {"Probe;Ort;", "A1.5;\"K\xc3\xb6ln, Dom\";", "B2;\"a;b\";"};
  std::string expected;
  std::size_t start = want.find('\n') + 1;  // after the comment line
  expected = want.substr(0, start);
  for (std::size_t k = 0; start < want.size(); ++k) {
    std::size_t end = want.find('\n', start) + 1;
    expected += fronts.at(k) + want.substr(start, end - start);
    start = end;
  }
  EXPECT_EQ(got.out, expected);
  EXPECT_EQ(got.out.substr(0, got.out.find('\n') + 1), kDemonstrationLine);

  // One column: its cells' commas are no separator.
  run_result one = run_series({"--table", kBundledTable, "--epochs", "-", "--column", "Alter", "--decimal", ","},
                              run_options().with_input("Alter\n1502,5\n1250\n"));
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, want);

  // A list, a range and --decimals: the same numbers, with commas.
  run_result list = run_series({"--table", kBundledTable, "--epochs", "-", "--decimal", ","},
                               run_options().with_input("1502,5\n1250\n"));
  EXPECT_EQ(list.out, want);
  run_result range = run_series({"--table", kBundledTable, "--from", "1502,5", "--to", "1503", "--step", "0,5",
                                 "--decimal", ","});
  EXPECT_EQ(range.status, 0) << range.err;
  EXPECT_EQ(range.out, with_decimal_commas(plain_output("1502.5\n1503\n")));
  run_result places = run_series({"--table", kBundledTable, "--from", "1500", "--to", "1500", "--decimals", "4",
                                  "--decimal", ","});
  EXPECT_EQ(places.out.substr(places.out.rfind('\n', places.out.size() - 2) + 1, 16), "1500;33009,4100;");
  // JSON stays JSON: its numbers keep their points.
  run_result json = run_series({"--table", kBundledTable, "--epochs", "-", "--decimal", ",", "--format", "json"},
                               run_options().with_input("1502,5\n"));
  run_result json_point = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "json"},
                                     run_options().with_input("1502.5\n"));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, json_point.out);

  // With it, a point is refused, never read as 1.503.
  struct row {
    std::string input, message;
  };
  const row rows[] = {
      {"1.503\n", "<stdin>:1: '1.503' has a point, which is not taken with a decimal comma (a thousands separator?)"},
      {"1502,5\n1,5,0\n", "<stdin>:2: '1,5,0' is not a number"},
      {"1500-1600\n", "<stdin>:1: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an exponent "
                      "without its letter), which is not taken here: give one epoch, such as its midpoint 1550"},
      {"1502,5-1600\n", "<stdin>:1: '1502,5-1600' looks like a range; as a number it would be 1502,5e-1600 (an "
                        "exponent without its letter), which is not taken here: give one epoch"},
  };
  for (const row& r : rows) {
    run_result bad = run_series({"--table", kBundledTable, "--epochs", "-", "--decimal", ","},
                                run_options().with_input(r.input));
    EXPECT_EQ(bad.status, 1) << r.message;
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "kostrel-series: " + r.message + "\n");
  }
}

// The memory a table takes is about the size of its text, however small
// its fields: 60 MB of empty fields (60,000 rows of 1,000), and one row of
// 10 million one-byte fields under its header of as many, each read and
// written out as CSV (and JSON, whose rows are wider than the text's) within
// 256 MiB of address space (about four times the text; the program alone
// takes some 10 MiB), on one thread and on three.
TEST(SeriesSampleTable, MemoryIsBoundedByASmallMultipleOfTheText) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
#endif
  temp_dir dir;
  const std::string empties(999, ',');
  std::string wide = "age" + empties + "\n";
  for (int i = 0; i < 60000; ++i) wide += "1500" + empties + "\n";
  std::string tall = "age";
  for (int i = 0; i < 10'000'000; ++i) tall += ",x";
  tall += "\n1500" + tall.substr(3) + "\n";
  // JSON repeats every name in every row: 300 rows of 10,000 fields under
  // names of 100 bytes are 7 MB of text and 330 MB of JSON, written a few
  // rows at a time (it was built 4096 rows at once).
  std::string named = "age";
  for (int i = 0; i < 10000; ++i) named += "," + std::string(94, 'n') + std::to_string(100000 + i);
  named += "\n";
  for (int i = 0; i < 300; ++i) named += "1500" + std::string(10000, ',') + "\n";
  const struct {
    const char* what;
    const std::string& csv;
    std::vector<std::string> formats;
  } cases[] = {{"60,000 rows of 1,000 empty fields", wide, {"csv"}},
               {"one row of 10 million fields", tall, {"csv"}},
               {"300 rows of 10,000 empty fields with long names", named, {"json", "csv"}}};
  for (const auto& c : cases) {
    write_file(dir / "samples.csv", c.csv);
    for (const std::string& format : c.formats) {
      for (const char* threads : {"1", "3"}) {
        run_result got = run_series({"--table", kBundledTable, "--epochs", dir / "samples.csv", "--column", "age",
                                     "--format", format, "--threads", threads},
                                    run_options().stdout_to("/dev/null").memory_at_most(rlim_t{256} << 20));
        EXPECT_EQ(got.status, 0) << c.what << " as " << format << " on " << threads << ": " << got.err;
      }
    }
  }
}

// The README's recipe, pandas.read_csv(path, comment="#"), reads the CSV of
// a sample table whole: a field or a name that holds '#' is quoted, so that
// pandas keeps it rather than cutting the rest of its line as a comment,
// and the line that says the table is the demonstration table is a comment
// (and one cell for a spreadsheet: it holds no separator).
TEST(SeriesSampleTable, PandasReadsTheCsvWithItsCommentRecipe) {
  temp_dir dir;
  write_file(dir / "samples.csv", "sample,site #,age\n#12,Pit #3,1250\nBern#2,#,1502.5\nA1,x#,0\n");
  run_result got = run_series({"--table", kBundledTable, "--epochs", dir / "samples.csv", "--column", "age"},
                              run_options().stdout_to(dir / "out.csv"));
  ASSERT_EQ(got.status, 0) << got.err;
  const std::string out = read_file(dir / "out.csv");
  const std::string first_line = out.substr(0, out.find('\n'));
  EXPECT_EQ(first_line.find_first_of(",;\t\""), std::string::npos) << first_line;
  const std::string script =
      "import sys, pandas\n"
      "t = pandas.read_csv(sys.argv[1], comment='#')\n"
      "print(list(t.columns)[:4])\n"
      "for _, r in t.iterrows(): print(r['sample'], '|', r['site #'], '|', float(r['epoch']).hex(),\n"
      "                                 int(r.isna().sum()))\n";
  write_file(dir / "read.py", script);
  const std::string command = std::string(KOSTREL_PANDAS_PYTHON) + " '" + (dir / "read.py") + "' '" + (dir / "out.csv") +
                              "' > '" + (dir / "read.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir / "read.txt");
  EXPECT_EQ(read_file(dir / "read.txt"),
            "['sample', 'site #', 'epoch', 'g00']\n"
            "#12 | Pit #3 | 0x1.3880000000000p+10 0\n"
            "Bern#2 | # | 0x1.77a0000000000p+10 0\n"
            "A1 | x# | 0x0.0p+0 0\n");
}

}  // namespace
}  // namespace series_test
