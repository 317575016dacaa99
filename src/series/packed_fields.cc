#include "series/packed_fields.h"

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

void packed_fields::truncate(std::size_t bytes, std::size_t count) {
  run_.resize(bytes);
  count_ = count;
}

}  // namespace kostrel::series
