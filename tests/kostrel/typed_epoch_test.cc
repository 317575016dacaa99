// An epoch typed as the program reads the answer to its question.
#include <gtest/gtest.h>
#include <kostrel/kostrel.h>
#include <kostrel/typed_epoch.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

TEST(ReadTypedEpoch, TheFirstValueOfTheLineAsTheProgramReadsIt) {
  const struct {
    std::string line;
    std::uint64_t bits;
  } cases[] = {
      {"1500", 0x40977000'00000000},      {" 1.5d3 ", 0x40977000'00000000}, {"1500 1600", 0x40977000'00000000},
      {"2*1250", 0x40938800'00000000},    {"1250/", 0x40938800'00000000},   {"1.5e3,", 0x40977000'00000000},
      {",", 0},                           {"/", 0},                         {"5-1", 0x3fe00000'00000000},
      {"-0", 0x80000000'00000000},        {std::string(129, ' ') + "7", 0x401c0000'00000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kostrel::read_typed_epoch(c.line)), c.bits) << "'" << c.line << "'";
}

TEST(ReadTypedEpoch, RefusesAsTheProgramDoes) {
  const struct {
    std::string line, code, message;
  } cases[] = {
      {"abc", "F6103", "invalid number 'abc'"},
      {"1E400 5", "F6102", "number overflow '1E400'"},
      {"0*5", "F6502", "repeat count is zero '0*5'"},
      {"", "F6501", "end of file during read"},
      {std::string(131, ' '), "F6407", "input line too long"},
  };
  for (const auto& c : cases) {
    try {
      (void)kostrel::read_typed_epoch(c.line);
      ADD_FAILURE() << "'" << c.line << "': no error";
    } catch (const kostrel::error& e) {
      EXPECT_EQ(e.code(), c.code) << c.line;
      EXPECT_EQ(std::string(e.what()), c.message) << c.line;
    }
  }
}

}  // namespace
