#include "core/report_record.h"

#include <cassert>
#include <cstring>

#include "core/fixed_field.h"

namespace kostrel::core {

namespace {

// A record under construction, with room for the longest record and its
// line end.
struct record_buffer {
  char bytes[kMaxRecordLength + 2];
  std::size_t length = 0;

  // The caller's layout promises at most kMaxRecordLength bytes.
  char* reserve(std::size_t n) {
    assert(n <= kMaxRecordLength - length);
    char* p = bytes + length;
    length += n;
    return p;
  }
};

// Appends the layout's items until its end or until a field has no value
// left: the record then stops before that field, with no blanks for it.
void fill_record(record_buffer& r, const record_layout& layout, const double* values,
                 std::size_t count) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < layout.size; ++i) {
    const layout_item& item = layout.items[i];
    if (item.count == 0) {
      if (!item.text.empty()) std::memcpy(r.reserve(item.text.size()), item.text.data(), item.text.size());
      continue;
    }
    for (int f = 0; f < item.count; ++f) {
      if (next == count) return;
      assert(item.width >= 1);
      format_fixed(values[next++], item.width, item.decimals,
                   r.reserve(static_cast<std::size_t>(item.width)));
    }
  }
}

}  // namespace

void put_empty_record(const record_sink& sink) { sink.put(sink.context, " \r\n", 3); }

void put_formatted_record(const record_sink& sink, const record_layout& layout, const double* values,
                          std::size_t count) {
  record_buffer r;
  fill_record(r, layout, values, count);
  r.bytes[r.length] = '\r';
  r.bytes[r.length + 1] = '\n';
  sink.put(sink.context, r.bytes, r.length + 2);
}

}  // namespace kostrel::core
