#include "series/sample_table.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <optional>
#include <string_view>

#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "series/series_errors.h"

namespace kostrel::series {

std::string_view packed_fields::iterator::operator*() const {
  std::size_t length = 0;
  const char* p = at_;
  for (unsigned shift = 0;; shift += 7) {
    auto byte = static_cast<unsigned char>(*p++);
    length |= std::size_t{byte & 0x7fu} << shift;
    if (byte < 0x80) break;
  }
  return std::string_view(p, length);
}

packed_fields::iterator& packed_fields::iterator::operator++() {
  std::string_view field = **this;
  at_ = field.data() + field.size();
  return *this;
}

void packed_fields::append(std::string_view field) {
  ++count_;
  if (field.empty()) {
    run_ += '\0';
    return;
  }
  std::size_t length = field.size();
  for (; length >= 0x80; length >>= 7) run_ += static_cast<char>(0x80 | (length & 0x7f));
  run_ += static_cast<char>(length);
  run_ += field;
}

void packed_fields::cut(std::size_t bytes, std::size_t count) {
  run_.resize(bytes);
  count_ = count;
}

namespace {

bool blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

std::string where(const std::string& name, std::size_t line) {
  return kostrel::message(outside_name{name}, ":", line);
}

// What a record was.
struct record {
  std::size_t line = 0;    // where it begins
  std::size_t fields = 0;  // how many
  bool empty = true;       // every field unquoted and blank
};

// The records of a CSV text, one at a time, each field handed on as it is
// read.
class csv_records {
 public:
  csv_records(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // The separator the first record that is not empty holds most often
  // outside quotes (records of blanks and separators alone are passed by).
  char detect_separator() const {
    constexpr char kCandidates[3] = {',', ';', '\t'};
    std::size_t start = 0;
    for (;;) {
      std::size_t end = text_.find_first_of("\r\n", start);
      std::string_view line = text_.substr(start, end == std::string_view::npos ? end : end - start);
      if (end == std::string_view::npos || line.find_first_not_of(" \t,;") != std::string_view::npos) break;
      start = end + 1;
    }
    std::size_t counts[3] = {};
    bool quoted = false;
    for (char c : text_.substr(start)) {
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == '\n' || c == '\r')) break;
      for (int k = 0; k < 3; ++k) counts[k] += !quoted && c == kCandidates[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (counts[k] > counts[best]) best = k;
    return kCandidates[best];
  }

  // The next record, each field handed to take(column from 0, text); none
  // at the end of the text.
  template <class Take>
  std::optional<record> next(char separator, Take&& take) {
    if (at_ >= text_.size()) return std::nullopt;
    record r;
    r.line = next_line_;
    for (;;) {
      std::string_view field;
      bool quoted = at_ < text_.size() && text_[at_] == '"';
      if (quoted) {
        read_quoted(r);
        field = quoted_;
        if (at_ < text_.size() && text_[at_] != separator && text_[at_] != '\n' && text_[at_] != '\r')
          throw run_failure(where(name_, r.line), ": column ", r.fields + 1,
                            ": text after the closing quote of a field");
      } else {
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != separator && text_[end] != '\n' && text_[end] != '\r') ++end;
        field = text_.substr(at_, end - at_);
        at_ = end;
      }
      r.empty &= !quoted && blank(field);
      take(r.fields++, field);
      if (at_ < text_.size() && text_[at_] == separator) {
        ++at_;
        continue;
      }
      break;
    }
    // The line end: LF, CR LF or CR.
    if (at_ < text_.size() && text_[at_++] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    ++next_line_;
    return r;
  }

 private:
  // A field in quotes, from its opening quote to past its closing one,
  // into quoted_; its line ends count as lines.
  void read_quoted(const record& r) {
    quoted_.clear();
    ++at_;
    for (;;) {
      std::size_t q = text_.find('"', at_);
      if (q == std::string_view::npos)
        throw run_failure(where(name_, r.line), ": column ", r.fields + 1, ": a quoted field that does not end");
      std::string_view part = text_.substr(at_, q - at_);
      for (std::size_t k = 0; k < part.size(); ++k)
        next_line_ += part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() || part[k + 1] != '\n'));
      quoted_.append(part);
      at_ = q + 1;
      if (at_ < text_.size() && text_[at_] == '"') {
        quoted_ += '"';
        ++at_;
        continue;
      }
      return;
    }
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::size_t next_line_ = 1;
  std::string quoted_;
};

std::string separator_text(char separator) { return separator == '\t' ? "tab" : std::string("'") + separator + "'"; }

// The header's names for a message: each escaped and cut short, at most
// eight of them.
std::string names_text(const packed_fields& header) {
  constexpr std::size_t kShown = 8;
  std::string text;
  std::size_t k = 0;
  for (std::string_view n : header.all()) {
    if (k == kShown) {
      text += ", ... (" + std::to_string(header.size()) + " in all)";
      break;
    }
    text += kostrel::message(k++ == 0 ? "'" : ", '", outside{n, 20}, "'");
  }
  return text;
}

std::size_t column_of(const packed_fields& header, const std::string& column, const std::string& at,
                      char separator) {
  std::optional<std::size_t> found;
  std::size_t k = 0;
  for (std::string_view n : header.all()) {
    if (n == column) {
      if (found) throw run_failure(at, ": column '", outside{column}, "' appears twice");
      found = k;
    }
    ++k;
  }
  if (!found)
    throw run_failure(at, ": no column '", outside{column}, "' in the header (separator ", separator_text(separator),
                      "; ", header.size() == 1 ? "column " : "columns ", names_text(header), ")");
  return *found;
}

std::string fields_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " field" : " fields"); }

}  // namespace

sample_table parse_sample_table(std::string_view text, const std::string& name, const std::string& column,
                                char separator) {
  csv_records records(text, name);
  if (separator == 0) separator = records.detect_separator();
  packed_fields header;
  std::optional<record> r;
  do {
    header.cut(0, 0);
    r = records.next(separator, [&](std::size_t, std::string_view field) { header.append(field); });
  } while (r && r->empty);
  if (!r) throw run_failure(outside_name{name}, ": no header row");
  const std::size_t epoch_column = column_of(header, column, where(name, r->line), separator);
  const std::size_t width = header.size();
  sample_table t;
  std::size_t k = 0;
  for (std::string_view n : header.all())
    if (k++ != epoch_column) t.names.append(n);
  header = {};

  std::string cell;
  for (;;) {
    const std::size_t row_bytes = t.fields.bytes(), row_count = t.fields.size();
    r = records.next(separator, [&](std::size_t column_index, std::string_view field) {
      if (column_index == epoch_column) cell = field;
      else if (column_index < width) t.fields.append(field);
    });
    if (!r) break;
    if (r->empty) {
      t.fields.cut(row_bytes, row_count);
      continue;
    }
    const std::string at = where(name, r->line);
    if (r->fields != width)
      throw run_failure(at, ": column ", std::min(r->fields, width) + 1, ": ", fields_text(r->fields),
                        " where the header has ", width);
    if (t.epochs.size() == max_epochs)
      throw run_failure(at, ": more than ", max_epochs, " epochs");
    t.epochs.push_back(
        listed_epoch(cell, kostrel::message(at, ": column ", epoch_column + 1, " (", outside{column}, ")")));
    t.row_at.push_back(row_bytes);
  }
  return t;
}

}  // namespace kostrel::series
