// The shared cases of every front end (tests/conformance/cases.tsv), read
// for the C++ tests: one case a line, seven fields separated by tabs, lines
// that begin with '#' and the header line skipped. The file's own head
// says what each field holds.
//
//   for (const conformance::test_case& c : conformance::cases()) ...
//   c.kind "list_line", c.decimal '.' (0: none given), c.separator ';'
//   (0: none), c.text the field's bytes, c.table "bundled" or a file,
//   c.values (for "="), or c.fault, c.code, c.at (for "!")
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace conformance {

inline const std::string kDirectory = KOSTREL_SOURCE_DIR "/tests/conformance";
inline const std::string kFiles = kDirectory + "/files";

struct test_case {
  int line = 0;  // in cases.tsv, for messages
  std::string kind;
  char decimal = 0;
  char separator = 0;
  std::string text;
  std::string table;
  bool ok = false;
  std::vector<double> values;  // ok
  std::string fault, code, at; // !ok; "-" where none
  std::string note;

  // A name for messages: "cases.tsv:42 list_line '1500-1600'".
  std::string name() const { return "cases.tsv:" + std::to_string(line) + " " + kind + " '" + text + "'"; }
};

inline double from_bits(const std::string& hex) {
  if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
    throw std::runtime_error("not 16 hexadecimal digits: " + hex);
  std::uint64_t u = std::stoull(hex, nullptr, 16);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

inline std::string to_bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(u));
  return text;
}

inline std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// \\ \t \r \n \xNN.
inline std::string unescaped(const std::string& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != '\\' || k + 1 == s.size()) {
      out += s[k];
      continue;
    }
    char c = s[++k];
    if (c == 't') out += '\t';
    else if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else if (c == 'x' && k + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(k + 1, 2), nullptr, 16));
      k += 2;
    } else out += c;
  }
  return out;
}

inline std::vector<test_case> cases() {
  std::ifstream in(kDirectory + "/cases.tsv", std::ios::binary);
  if (!in) throw std::runtime_error("no " + kDirectory + "/cases.tsv");
  std::vector<test_case> all;
  std::string line;
  bool header = true;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    for (std::size_t at = 0;;) {
      std::size_t tab = line.find('\t', at);
      f.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (f.size() != 7) throw std::runtime_error("cases.tsv:" + std::to_string(number) + ": not 7 fields");
    test_case c;
    c.line = number;
    c.kind = f[0];
    c.decimal = f[1] == "-" ? 0 : f[1][0];
    c.separator = f[2] == "-" ? 0 : f[2] == "tab" ? '\t' : f[2][0];
    c.text = unescaped(f[3]);
    c.table = f[4];
    std::vector<std::string> o = words(f[5]);
    if (o.empty() || (o[0] != "=" && o[0] != "!"))
      throw std::runtime_error("cases.tsv:" + std::to_string(number) + ": no outcome");
    c.ok = o[0] == "=";
    if (c.ok) {
      for (std::size_t k = 1; k < o.size(); ++k) c.values.push_back(from_bits(o[k]));
    } else {
      if (o.size() != 4) throw std::runtime_error("cases.tsv:" + std::to_string(number) + ": not ! FAULT CODE AT");
      c.fault = o[1], c.code = o[2], c.at = o[3];
    }
    c.note = f[6];
    all.push_back(c);
  }
  return all;
}

// The epochs of an "epochs" case.
inline std::vector<double> epochs_of(const test_case& c) {
  std::vector<double> e;
  for (const std::string& w : words(c.text)) e.push_back(from_bits(w));
  return e;
}

inline std::string table_path(const std::string& table) {
  return table == "bundled" ? std::string(KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp") : kFiles + "/" + table;
}

}  // namespace conformance
