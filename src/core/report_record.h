// Report records: empty free-form records and formatted records of literal
// texts and fixed-point field groups. Each record, with its CR LF, is handed
// to the sink in one call, so that a writer sees the report record by record.
#pragma once

#include <cstddef>
#include <string_view>

namespace kostrel::core {

// Where the records go: put(context, bytes, n) once per record, its line
// end included. The program's sink writes to its report connection; the
// library's appends to a text.
struct record_sink {
  void* context;
  void (*put)(void* context, const char* bytes, std::size_t n);
};

// One item of a record layout: a literal text (when `count` is 0), or a
// group of `count` fixed-point fields of `width` characters with `decimals`
// places each.
struct layout_item {
  std::string_view text;
  int count = 0;
  int width = 0;
  int decimals = 0;
};

constexpr layout_item literal(std::string_view text) { return {text, 0, 0, 0}; }
constexpr layout_item fields(int count, int width, int decimals) { return {{}, count, width, decimals}; }

struct record_layout {
  const layout_item* items;
  std::size_t size;
};

// The longest record a layout may produce, without its line end.
constexpr std::size_t kMaxRecordLength = 1022;

// One blank and CR LF.
void put_empty_record(const record_sink& sink);

// The layout's items filled from values[0 .. count-1]; the record ends at
// the first field that has no value left.
void put_formatted_record(const record_sink& sink, const record_layout& layout, const double* values,
                          std::size_t count);

}  // namespace kostrel::core
