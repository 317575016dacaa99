#include "sample_table.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <optional>
#include <string_view>

#include "epoch_list.h"
#include "number_text.h"
#include "series_errors.h"

namespace kostrel::series {
namespace {

// The records of a CSV text, one at a time.
class csv_records {
 public:
  csv_records(std::string_view text, const std::string& name) : text_(text), name_(name) {
    if (text_.starts_with("\xef\xbb\xbf")) text_.remove_prefix(3);
  }

  // The separator the first record holds most often outside quotes.
  char detect_separator() const {
    std::size_t counts[3] = {};
    constexpr char kCandidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text_) {
      if (c == '"') quoted = !quoted;
      if (!quoted && c == '\n') break;
      for (int k = 0; k < 3; ++k) counts[k] += !quoted && c == kCandidates[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (counts[k] > counts[best]) best = k;
    return kCandidates[best];
  }

  // The next record that is not blank, into `fields`; false at the end.
  bool next(char separator, std::vector<std::string>& fields) {
    for (;;) {
      if (at_ >= text_.size()) return false;
      line_ = next_line_;
      fields.clear();
      if (read_record(separator, fields)) return true;
    }
  }

  std::size_t line() const { return line_; }

 private:
  // One record; false for a blank line.
  bool read_record(char separator, std::vector<std::string>& fields) {
    std::string field;
    bool any = false;
    for (;;) {
      if (at_ < text_.size() && text_[at_] == '"') {
        read_quoted(field);
        if (at_ < text_.size() && text_[at_] != separator && text_[at_] != '\n' &&
            !(text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') &&
            !(text_[at_] == '\r' && at_ + 1 == text_.size()))
          throw usage_error(outside_name{name_}, ":", next_line_, ": text after the closing quote of a field");
      } else {
        while (at_ < text_.size() && text_[at_] != separator && text_[at_] != '\n' &&
               !(text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n'))
          field += text_[at_++];
      }
      bool at_end = at_ >= text_.size() || text_[at_] != separator;
      any |= !field.empty() || !at_end;
      fields.push_back(std::move(field));
      field.clear();
      if (at_end) break;
      ++at_;  // the separator
    }
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size()) ++at_;  // the line feed
    ++next_line_;
    return any;
  }

  void read_quoted(std::string& field) {
    std::size_t first_line = next_line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size())
        throw usage_error(outside_name{name_}, ":", first_line, ": a quoted field that does not end");
      char c = text_[at_++];
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        return;
      }
      next_line_ += c == '\n';
      field += c;
    }
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::size_t line_ = 1, next_line_ = 1;
};

std::string where(const std::string& name, std::size_t line) {
  return kostrel::message(outside_name{name}, ":", line, ": ");
}

std::size_t column_of(const std::vector<std::string>& header, const std::string& column, const std::string& name) {
  std::optional<std::size_t> found;
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k] != column) continue;
    if (found) throw usage_error(where(name, 1), "column '", outside{column}, "' appears twice");
    found = k;
  }
  if (!found) throw usage_error(where(name, 1), "no column '", outside{column}, "' in the header");
  return *found;
}

double epoch_of_cell(std::string_view cell, const std::string& at) {
  constexpr std::string_view blanks = " \t";
  std::size_t b = cell.find_first_not_of(blanks);
  if (b == std::string_view::npos) throw usage_error(at, " is empty");
  std::string_view text = cell.substr(b, cell.find_last_not_of(blanks) - b + 1);
  std::optional<double> t = epoch_number(text);
  if (!t) throw usage_error(at, ": '", outside{text}, "' is not a number");
  if (!kostrel::in_model(*t)) throw usage_error(at, ": ", outside{text}, " is outside 0..1900 AD");
  return *t;
}

}  // namespace

sample_table parse_sample_table(std::string_view text, const std::string& name, const std::string& column,
                                char separator) {
  csv_records records(text, name);
  if (separator == 0) separator = records.detect_separator();
  std::vector<std::string> header;
  if (!records.next(separator, header)) throw usage_error(outside_name{name}, ": no header row");
  std::size_t epoch_column = column_of(header, column, name);
  sample_table t;
  for (std::size_t k = 0; k < header.size(); ++k)
    if (k != epoch_column) t.names.push_back(header[k]);
  std::vector<std::string> fields;
  while (records.next(separator, fields)) {
    std::string at = where(name, records.line());
    if (fields.size() != header.size())
      throw usage_error(at, fields.size(), " fields where the header has ", header.size());
    if (t.epochs.size() == max_epochs) throw run_failure(at, "more than ", max_epochs, " epochs");
    t.epochs.push_back(
        epoch_of_cell(fields[epoch_column], kostrel::message(at, "column ", epoch_column + 1, " (", outside{column}, ")")));
    for (std::size_t k = 0; k < fields.size(); ++k)
      if (k != epoch_column) t.fields.push_back(std::move(fields[k]));
  }
  return t;
}

}  // namespace kostrel::series
