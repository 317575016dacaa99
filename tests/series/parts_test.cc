// The pieces of kostrel-series, called directly: the epoch range, the
// shortest number texts, the outputs' names and fields, the blocks on
// several threads.
#include <gtest/gtest.h>
#include <kostrel/text.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "series/block_pool.h"
#include "series/csv_writer.h"
#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "series/field_names.h"
#include "series/field_rules.h"
#include "series/input_text.h"
#include "series/sample_table.h"
#include "support/utf16_text.h"
#include "series/series_errors.h"

namespace kostrel::series {
namespace {

std::string shortest(double x) {
  std::string s;
  kostrel::append_shortest(s, x);
  return s;
}

TEST(EpochRange, FromPlusKStepWithToWhereTheCountIsWholeButForRounding) {
  EXPECT_EQ(epoch_range(0, 1900, 5).size(), 381u);
  EXPECT_EQ(epoch_range(0, 1900, 5).back(), 1900.0);
  EXPECT_EQ(epoch_range(1000, 1010, 4), (std::vector<double>{1000, 1004, 1008}));
  EXPECT_EQ(epoch_range(7, 7, 1), (std::vector<double>{7}));
  EXPECT_EQ(epoch_range(0.1, 0.3, 0.1), (std::vector<double>{0.1, 0.1 + 1 * 0.1, 0.3}));
  EXPECT_EQ(epoch_range(0, 0.3, 0.1), (std::vector<double>{0, 0.1, 0.2, 0.3}));
  EXPECT_EQ(epoch_range(0.1, 0.35, 0.1), (std::vector<double>{0.1, 0.1 + 1 * 0.1, 0.1 + 2 * 0.1}));
  EXPECT_TRUE(epoch_range(5, 4, 1).empty());
  // A step far larger than the range is no whole step: the one epoch is
  // `from`, which no `to` replaces.
  EXPECT_EQ(epoch_range(1000, 1000.000001, 1e9), (std::vector<double>{1000}));
  EXPECT_EQ(epoch_range(0, 1900, 1e300), (std::vector<double>{0}));
  EXPECT_EQ(epoch_range(0, 1e-300, 1), (std::vector<double>{0}));
  EXPECT_EQ(epoch_range(1899.5, 1900, 1e20), (std::vector<double>{1899.5}));
  for (double step : {1e-3, 0.1, 1.0, 7.0, 1e3, 1e9, 1e300})
    for (double from : {0.0, 0.5, 1000.0, 1899.999})
      for (double to : {from, from + 1e-9, from + 0.3, 1900.0})
        if (to >= from && (to - from) / step < 1e6) {
          EXPECT_EQ(epoch_range(from, to, step).front(), from) << from << " " << to << " " << step;
        }
  std::vector<double> tenths = epoch_range(0, 1900, 0.1);
  ASSERT_EQ(tenths.size(), 19001u);
  for (std::size_t i = 0; i < tenths.size(); ++i) ASSERT_EQ(tenths[i], 0 + static_cast<double>(i) * 0.1);
  // Ends that are k steps apart in decimal, whatever their size; every
  // epoch but `to` is from + k * step.
  struct ends {
    double from, to, step;
    std::size_t count;
  };
  for (const ends& e : {ends{0, 1899.9, 0.1, 19000}, ends{1500, 1500.3, 0.1, 4}, ends{1899.7, 1900, 0.1, 4},
                        ends{0.7, 1.9, 0.3, 5}, ends{0, 1900, 0.0019 * 2, 500001}, ends{100, 100.0003, 0.0001, 4}}) {
    std::vector<double> got = epoch_range(e.from, e.to, e.step);
    ASSERT_EQ(got.size(), e.count) << e.from << ' ' << e.to << ' ' << e.step;
    EXPECT_EQ(got.back(), e.to);
    for (std::size_t k = 0; k + 1 < got.size(); ++k) ASSERT_EQ(got[k], e.from + static_cast<double>(k) * e.step);
  }
  // At most max_epochs: 0 to 999999 by 1e-3 * 1.9 ... exactly the limit.
  EXPECT_EQ(epoch_range(0, 1899.9981, 0.0019).size(), max_epochs);
  try {
    epoch_range(0, 1900, 1e-4);
    ADD_FAILURE() << "no too_many_epochs";
  } catch (const too_many_epochs& e) {
    EXPECT_EQ(e.limit, max_epochs);
    EXPECT_EQ(e.step, 1e-4);
    EXPECT_STREQ(e.what(), "step 0.0001 gives more than 1000000 epochs");
  }
  EXPECT_THROW(epoch_range(0, 1900, 0.0019), too_many_epochs);
  EXPECT_THROW(epoch_range(0, 1900, 1e-320), too_many_epochs);
}

TEST(NumberText, ShortestRoundTripAndWholeTextNumbers) {
  EXPECT_EQ(shortest(1502.5), "1502.5");
  EXPECT_EQ(shortest(0), "0");
  EXPECT_EQ(shortest(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest(-3375.1564769250003), "-3375.1564769250003");
  EXPECT_EQ(shortest(1e20), "1e+20");
  EXPECT_EQ(epoch_number("1502.5"), 1502.5);
  EXPECT_EQ(epoch_number("+5"), 5.0);
  EXPECT_EQ(epoch_number(".5"), 0.5);
  for (const char* bad : {"", "+", "+-5", "0x10", "inf", "nan", "5y", "1e400", " 5", "1,5"})
    EXPECT_FALSE(epoch_number(bad).has_value()) << bad;
  EXPECT_FALSE(std::signbit(*epoch_number("-0")));
}

// What a typed number is taken for, with either decimal mark; every empty
// text, whatever its pointer, is empty.
TEST(TypedNumber, TheProgramsSyntaxLessTheLetterlessExponentWithItsDecimalMark) {
  struct row {
    std::string_view text;
    char decimal;
    typed_fault fault;
    double value;
  };
  const row rows[] = {
      {"1502.5", '.', typed_fault::none, 1502.5},
      {"1.5d3", '.', typed_fault::none, 1500},
      {"1502,5", ',', typed_fault::none, 1502.5},
      {"1,5e3", ',', typed_fault::none, 1500},
      {"-0", '.', typed_fault::none, 0},
      {"1500-1600", '.', typed_fault::range_like, 0},
      {"1450-50", '.', typed_fault::range_like, 1.45e-47},
      {"1450-50", ',', typed_fault::range_like, 1.45e-47},
      {"1.5+3", '.', typed_fault::exponent_without_letter, 1500},
      {"5.-1", '.', typed_fault::range_like, 0.5},
      {"1502,5", '.', typed_fault::decimal_comma, 0},
      {"1,503", '.', typed_fault::decimal_comma, 0},
      {"1.503", ',', typed_fault::point_with_comma, 1.503},
      {"1.502,5", ',', typed_fault::not_a_number, 0},
      {"1,5,0", ',', typed_fault::not_a_number, 0},
      {"1,5,0", '.', typed_fault::not_a_number, 0},
      {"abc", '.', typed_fault::not_a_number, 0},
      {"", '.', typed_fault::empty, 0},
      {std::string_view(), '.', typed_fault::empty, 0},
      {std::string_view(), ',', typed_fault::empty, 0},
  };
  for (const row& r : rows) {
    typed_reading got = typed_number(r.text, r.decimal);
    EXPECT_EQ(got.fault, r.fault) << r.text << ' ' << r.decimal;
    if (r.fault == typed_fault::none || r.fault == typed_fault::exponent_without_letter ||
        r.fault == typed_fault::point_with_comma || r.text == "1450-50") {
      EXPECT_EQ(got.value, r.value) << r.text;
    }
  }
  EXPECT_FALSE(std::signbit(typed_number("-0").value));
}

// The decimal point offered for a comma: only where the text with it is a
// number by the same rule, and for From and To an epoch, and not two epochs
// (the second the later) as a range's ends are.
TEST(FieldRules, ADecimalPointIsOfferedOnlyWhereItGivesTheFieldsNumber) {
  struct row {
    number_field field;
    std::string_view text;
    std::optional<std::string_view> with_point;
  };
  const row rows[] = {
      {number_field::from, "1502,5", "1502.5"},
      {number_field::from, "1500,75", "1500.75"},
      {number_field::to, "1500,1600", std::nullopt},  // two epochs
      {number_field::from, "0,5", std::nullopt},
      {number_field::from, "1,5+3", std::nullopt},
      {number_field::from, "1900,5", std::nullopt},  // no epoch
      {number_field::step, "0,5", "0.5"},
      {number_field::step, "1500,1600", "1500.1600"},  // a step is no epoch
  };
  for (const row& r : rows) {
    const typed_reading got = option_number(r.field, r.text);
    EXPECT_EQ(got.fault, typed_fault::decimal_comma) << r.text;
    EXPECT_EQ(got.with_point, r.with_point) << r.text;
  }
  // With a point for its comma no number at all: no decimal comma either.
  EXPECT_EQ(option_number(number_field::from, "1.5e3,1600").fault, typed_fault::not_a_number);
}

packed_fields packed(const std::vector<std::string>& fields) {
  packed_fields p;
  for (const std::string& f : fields) p.append(f);
  return p;
}

// Each name as it is where none repeats (also once read as U+FFFD) nor is
// an output column's; else every one numbered by its place.
std::vector<std::string> shown_names(const std::vector<std::string>& names) {
  const packed_fields p = packed(names);
  const field_names f(p);
  return std::vector<std::string>(f.begin(), f.end());
}

TEST(FieldNames, NoOutputColumnNameRepeats) {
  struct row {
    std::vector<std::string> names, shown;
  };
  const row rows[] = {
      {{"sample", "site"}, {"sample", "site"}},
      {{"epoch"}, {"epoch_1"}},
      {{"site", "e_g00"}, {"site_1", "e_g00_2"}},
      {{"Epoch", "G00", "e_g00_1", "id_2"}, {"Epoch", "G00", "e_g00_1", "id_2"}},
      {{"id", "id", "id"}, {"id_1", "id_2", "id_3"}},
      {{"id", "id", "epoch", "id_2"}, {"id_1", "id_2", "epoch_3", "id_2_4"}},
      {{"site", "g00"}, {"site_1", "g00_2"}},
      {{"e_h22"}, {"e_h22_1"}},
      {{"t\xff", "t\xfe"}, {"t\xff_1", "t\xfe_2"}},  // alike once read as U+FFFD
      {{"t\xff", "t\xef\xbf\xbd"}, {"t\xff_1", "t\xef\xbf\xbd_2"}},
      {{"", ""}, {"_1", "_2"}},
  };
  for (const row& r : rows) EXPECT_EQ(shown_names(r.names), r.shown) << r.names[0];
  // Ten million columns of one name: numbered, as any other.
  std::vector<std::string> many(10'000'000, "x");
  const packed_fields p = packed(many);
  const field_names f(p);
  EXPECT_TRUE(f.numbered());
  std::string last;
  for (const std::string& name : f) last = name;
  EXPECT_EQ(last, "x_10000000");
}

// The packed fields' lengths at the edges of their encoding (7 bits a
// byte): each field comes back whole, in its place, however long.
TEST(PackedFields, LengthsAtTheEdgesOfTheirEncoding) {
  const std::size_t lengths[] = {0, 1, 127, 128, 129, 255, 256, 16383, 16384, 16385, 2097151, 2097152, 0};
  packed_fields p;
  std::vector<std::string> fields;
  for (std::size_t k = 0; k < std::size(lengths); ++k) {
    fields.push_back(std::string(lengths[k], static_cast<char>('a' + k)));
    p.append(fields.back());
  }
  ASSERT_EQ(p.size(), fields.size());
  std::size_t k = 0;
  for (std::string_view f : p.all()) {
    ASSERT_LT(k, fields.size());
    EXPECT_EQ(f.size(), lengths[k]) << k;
    EXPECT_TRUE(f == fields[k]) << lengths[k];
    ++k;
  }
  EXPECT_EQ(k, fields.size());
  // The same through a sample table: each row's fields, then its epoch.
  std::string csv = "f,age\n";
  for (std::size_t n : lengths) csv += std::string(n, 'x') + ",1500\n";
  sample_table t = parse_sample_table(csv, "s.csv", "age", 0);
  ASSERT_EQ(t.epochs.size(), std::size(lengths));
  for (std::size_t r = 0; r < t.epochs.size(); ++r) {
    std::vector<std::string_view> row(t.row(r).begin(), t.row(r).end());
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].size(), lengths[r]);
    EXPECT_EQ(t.epochs[r], 1500.0);
  }
}

// A list or a sample table of max_epochs epochs is read; one more is
// refused, naming its line.
// A list's text comes in pieces as reads give it: a CR LF cut between two
// pieces is one line end, wherever the cut falls, and the lines after it
// are counted right.
TEST(EpochLines, ALineEndCutBetweenTwoReadsIsOneLineEnd) {
  const std::string name = "l.txt";
  const std::string text = "1500\r\n1505\r\n\r\n# x\r\n1510\r\nabc\r\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    epoch_lines lines(name);
    try {
      lines.take(std::string_view(text).substr(0, cut));
      lines.take(std::string_view(text).substr(cut));
      (void)lines.finish();
      ADD_FAILURE() << "no failure, cut at " << cut;
    } catch (const epoch_error& e) {
      EXPECT_STREQ(e.what(), "l.txt:6: 'abc' is not a number") << "cut at " << cut;
    }
  }
  for (std::size_t cut = 0; cut <= 12; ++cut) {
    const std::string good = "1500\r\n\r\n1505\r\n";
    epoch_lines lines(name);
    lines.take(std::string_view(good).substr(0, std::min(cut, good.size())));
    lines.take(std::string_view(good).substr(std::min(cut, good.size())));
    EXPECT_EQ(lines.finish(), (std::vector<double>{1500, 1505}));
    EXPECT_EQ(lines.lines(), (std::vector<std::size_t>{1, 3})) << "cut at " << cut;
  }
}

TEST(EpochLimit, ExactlyMaxEpochsAndOneMore) {
  std::string list;
  for (std::size_t k = 0; k < max_epochs; ++k) list += "1\n";
  EXPECT_EQ(parse_epochs(list, "l.txt").size(), max_epochs);
  try {
    (void)parse_epochs(list + "# more\n2\n", "l.txt");
    ADD_FAILURE() << "no failure";
  } catch (const run_failure& e) {
    EXPECT_STREQ(e.what(), "l.txt:1000002: more than 1000000 epochs");
  }
  std::string csv = "age\n" + list;
  EXPECT_EQ(parse_sample_table(csv, "s.csv", "age", ',').epochs.size(), max_epochs);
  try {
    (void)parse_sample_table(csv + "2\n", "s.csv", "age", ',');
    ADD_FAILURE() << "no failure";
  } catch (const run_failure& e) {
    EXPECT_STREQ(e.what(), "s.csv:1000002: more than 1000000 epochs");
  }
}

// The text ends at a Ctrl+Z line: nothing after it is taken, whether the
// caller stops or goes on (an odd last byte of UTF-16 after the end is no
// U+FFFD of the text).
TEST(InputText, NothingAfterTheCtrlZLineWhateverTheCallerDoes) {
  const std::string bytes = test_support::utf16(u"1500\r\n\x1a\r\n1600\r\n", false) + "x";
  EXPECT_EQ(decoded_text(bytes), "1500\r\n");
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, bytes.size()}) {
    std::string text;
    input_text in([&](std::string_view p) { text.append(p); });
    bool ended = false;
    for (std::size_t at = 0; at < bytes.size(); at += piece) ended |= !in.take(bytes.substr(at, piece));
    in.finish();
    EXPECT_TRUE(ended) << piece;
    EXPECT_EQ(text, "1500\r\n") << piece;
  }
  // Without the end, the odd last byte is U+FFFD, and a final Ctrl+Z goes.
  EXPECT_EQ(decoded_text(test_support::utf16(u"1500\n", false) + "x"), "1500\n\xef\xbf\xbd");
  EXPECT_EQ(decoded_text(test_support::utf16(u"1500\n\x1a", true)), "1500\n");
}

// The CSV of a sample table: each field that holds a comma, a quote, a CR,
// an LF or a '#' is quoted, quotes written twice.
TEST(CsvWriter, FieldsWithSeparatorsQuotesAndLineEndsAreQuoted) {
  sample_table samples;
  samples.names = packed({"plain", "comma,", "cr\r", "lf\n", "quote\"", "hash #"});
  samples.fields = packed({"a", "b,c", "d\re", "f\ng", "say \"hi\"", "#12"});
  samples.row_at = {0};
  samples.epochs = {1500};
  kostrel::coefficients c;
  c.epoch = 1500;
  c.values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  c.errors = {0.5, 0.25, 0, 0, 0, 0, 0, 0, 0};
  std::vector<kostrel::coefficients> rows = {c};
  std::string got;
  output_stream out([&](std::string_view bytes) { got.append(bytes); });
  output_options options;
  options.samples = &samples;
  write_csv(series_rows(rows), out, options);
  out.finish();
  EXPECT_EQ(got,
            "plain,\"comma,\",\"cr\r\",\"lf\n\",\"quote\"\"\",\"hash #\","
            "epoch,g00,g10,g11,h11,g20,g21,h21,g22,h22,e_g00,e_g10,e_g11,e_h11,e_g20,e_g21,e_h21,e_g22,e_h22\n"
            "a,\"b,c\",\"d\re\",\"f\ng\",\"say \"\"hi\"\"\",\"#12\",1500,1,2,3,4,5,6,7,8,9,0.5,0.25,0,0,0,0,0,0,0\n");
}

// The blocks come in order for any number of threads; a failing block is
// rethrown after the blocks before it (the earliest failure wins), and no
// worker outlives the call.
TEST(BlockPool, InOrderOnAnyNumberOfThreadsWithTheEarliestFailure) {
  for (unsigned threads : {1u, 2u, 7u, 64u}) {
    std::string all;
    in_order(
        500, threads, [](std::size_t k, std::string& text) { text = std::to_string(k) + ";"; },
        [&](std::string& text) { all += text; });
    std::string want;
    for (int k = 0; k < 500; ++k) want += std::to_string(k) + ";";
    EXPECT_EQ(all, want) << threads;

    std::vector<std::size_t> taken;
    try {
      in_order(
          500, threads,
          [](std::size_t k, std::string& text) {
            if (k == 123 || k == 321) throw std::runtime_error("block " + std::to_string(k));
            text = std::to_string(k);
          },
          [&](std::string& text) { taken.push_back(std::stoul(text)); });
      ADD_FAILURE() << "no failure on " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "block 123") << threads;
    }
    ASSERT_EQ(taken.size(), 123u) << threads;
    for (std::size_t k = 0; k < taken.size(); ++k) ASSERT_EQ(taken[k], k);

    std::size_t calls = 0;
    EXPECT_THROW(in_order(
                     500, threads, [](std::size_t, std::string&) {},
                     [&](std::string&) {
                       if (++calls == 10) throw std::runtime_error("take");
                     }),
                 std::runtime_error);
    EXPECT_EQ(calls, 10u);
  }
  std::size_t made = 0;
  in_order(
      0, 8, [&](std::size_t, std::string&) { ++made; }, [](std::string&) {});
  EXPECT_EQ(made, 0u);
}

}  // namespace
}  // namespace kostrel::series
