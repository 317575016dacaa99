#include "core/free_form_reader.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/number_text.h"
#include "core/short_number.h"

namespace kostrel::core {
namespace {

// What ended a value; the next value's scan consults it (a comma after a
// blank separator joins it, a slash ends the read).
enum class separator : unsigned char { comma, blank, slash };

// How a character acts where a value is scanned. Only `text` characters
// continue a run of value text; `open_pair` and `quote` characters are text
// too once the value text is not empty.
enum class char_class : unsigned char {
  text,
  blank,
  line_end,
  comma,
  slash,
  star,
  open_pair,
  quote
};

constexpr std::size_t kValueTextCap = 260;
constexpr std::uint64_t kMaxRepeatCount = 2147483647;

struct class_table {
  char_class of[256];
  bool continues_run[256];  // neither a separator, a line end nor "*"
};

constexpr class_table make_class_table() {
  class_table t{};
  for (int c = 0; c < 256; ++c) {
    t.of[c] = char_class::text;
    t.continues_run[c] = true;
  }
  auto set = [&t](unsigned char c, char_class k) {
    t.of[c] = k;
    t.continues_run[c] = k == char_class::open_pair || k == char_class::quote;
  };
  set(' ', char_class::blank);
  set('\t', char_class::blank);
  set('\r', char_class::line_end);
  set('\n', char_class::line_end);
  set(',', char_class::comma);
  set('/', char_class::slash);
  set('*', char_class::star);
  set('(', char_class::open_pair);
  set('\'', char_class::quote);
  set('"', char_class::quote);
  return t;
}
constexpr class_table kClasses = make_class_table();

inline char_class class_of(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }
inline bool continues_run(char c) { return kClasses.continues_run[static_cast<unsigned char>(c)]; }

// Sixteen bytes at a time where the chunk has them, as two words
// (little-endian: a word's first byte is its lowest). Each mask marks
// exactly the first matching byte at its lowest set bit; bytes above it may
// be marked falsely, so only the lowest bit is used.
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

inline std::uint64_t load_word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline std::uint64_t zero_bytes(std::uint64_t w) { return (w - kOnes) & ~w & kHighs; }
// The first marked byte of two words, the first word's bytes first; 16
// when neither has one. Without a branch on which word holds it, so that a
// value's length does not cost a mispredicted jump.
inline std::size_t first_marked(std::uint64_t low, std::uint64_t high) {
  std::size_t bits = static_cast<std::size_t>(std::countr_zero(low));
  if (low == 0) bits += static_cast<std::size_t>(std::countr_zero(high));
  return bits / 8;
}

inline std::uint64_t other_than_spaces(std::uint64_t w) { return w ^ (' ' * kOnes); }

inline std::uint64_t may_end_run(std::uint64_t w) {
  return ((w - 0x21 * kOnes) & ~w & kHighs)  // below "!": blanks, line ends, controls
         | zero_bytes(w ^ (',' * kOnes)) | zero_bytes(w ^ ('/' * kOnes)) |
         zero_bytes(w ^ ('*' * kOnes));
}

// The first byte in [p, e) that may end a run of value text: a separator,
// a line end or "*", or else a control character (which is value text, so
// the caller must look at what it got).
inline const char* run_end_candidate(const char* p, const char* e) {
  if constexpr (kWordScan) {
    for (; e - p >= 16; p += 16) {
      std::size_t k = first_marked(may_end_run(load_word(p)), may_end_run(load_word(p + 8)));
      if (k < 16) return p + k;
    }
  }
  while (p < e && continues_run(*p)) ++p;
  return p;
}

// The first byte in [p, e) that ends a run of value text.
inline const char* run_end(const char* p, const char* e) {
  for (;;) {
    p = run_end_candidate(p, e);
    if (p == e || !continues_run(*p)) return p;
    ++p;  // a control character other than tab, CR or LF is value text
  }
}

// The value text that runs across chunks, at most 260 characters; the
// caller makes sure it never gets more.
struct value_text {
  char bytes[kValueTextCap];
  std::size_t length = 0;
  const char* at = nullptr;  // where its first character stood in its chunk

  bool empty() const { return length == 0; }
  void clear() { length = 0; }
  std::size_t room() const { return kValueTextCap - length; }
  void append(const char* p, std::size_t n) {
    if (length == 0) at = p;
    std::memcpy(bytes + length, p, n);
    length += n;
  }
};

// The state of one read; nothing of it outlives the read.
struct read_state {
  separator last_separator = separator::comma;
  std::uint64_t pending = 0;   // further targets that take the current value
  bool line_finished = false;  // a line end ended the last value scanned, which had text
  bool last_null = true;       // the current value is null: repeats leave targets as they are
  double last_value = 0;
  value_text text;
};

// ---- The source ------------------------------------------------------------

// The binding ends the read; it never returns (the program ends the run,
// the library throws), so returning is a broken binding: a logic error,
// thrown rather than ending a process that may host the library.
[[noreturn]] void fail(const free_form_source& s, failure f, const char* at = nullptr) {
  s.binding->fail(s, f, at, {});
  throw std::logic_error("free-form reader: the binding's fail returned");
}

// Takes the next chunk once the current one is used up. When the input has
// ended after a last line without its line feed, one line feed is supplied,
// so that line reads as if it had one; needing more is the end of file.
void take_chunk(free_form_source& s) {
  std::size_t n = s.ended ? 0 : s.binding->take(s);
  if (n == 0) {
    s.ended = true;
    if (!s.delivered || s.last_byte == '\n') fail(s, failure::end_of_file);
    s.chunk[0] = '\n';
    s.next = s.chunk;
    s.end = s.chunk + 1;
  }
  s.delivered = true;
  s.last_byte = s.end[-1];
  s.line_at_hand = true;
}

// Finishes the current line, so its rest is never examined. For typed
// lines that is the rest of the typed line; if that line is already gone,
// the next typed line is read and dropped whole. Elsewhere the characters
// up to and including the next line feed are dropped.
void finish_line(free_form_source& s) {
  if (s.typed_lines) {
    if (!s.line_at_hand) take_chunk(s);
    s.next = s.end;
    s.line_at_hand = false;
    if (s.binding->typed_line_finished != nullptr) s.binding->typed_line_finished(s);
    return;
  }
  for (;;) {
    if (s.next == s.end) take_chunk(s);
    const void* lf = std::memchr(s.next, '\n', static_cast<std::size_t>(s.end - s.next));
    if (lf != nullptr) {
      s.next = static_cast<const char*>(lf) + 1;
      return;
    }
    s.next = s.end;
  }
}

// ---- Values -----------------------------------------------------------------

// A repeat prefix "r*": r is the collected text, digits with an optional
// "+"; `star` is where the "*" stood.
void take_repeat_count(const free_form_source& s, read_state& st, const char* star) {
  const char* at = st.text.empty() ? star : st.text.at;
  if (st.pending > 0) fail(s, failure::second_repeat_count, at);
  const char* p = st.text.bytes;
  const char* e = p + st.text.length;
  if (p < e && *p == '+') ++p;
  std::uint64_t r = 0;
  for (; p < e; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - '0';
    if (digit > 9) fail(s, failure::invalid_repeat_count, at);
    if (r <= kMaxRepeatCount) r = r * 10 + digit;  // past the limit it only needs to stay past it
  }
  if (r > kMaxRepeatCount) fail(s, failure::repeat_count_too_large, at);
  if (r == 0) fail(s, failure::repeat_count_zero, at);
  st.pending = r - 1;
}

// The value text [p, p+n) ends a plain value: it must be wholly a number.
// `at` is where it stood in its chunk.
[[noreturn]] void fail_conversion(const free_form_source& s, number_status status, const char* at) {
  fail(s, status == number_status::overflow ? failure::number_overflow : failure::invalid_number, at);
}

inline void store_value(const free_form_source& s, read_state& st, const char* p, std::size_t n,
                        const char* at, double& target) {
  if (n > kValueTextCap) fail(s, failure::invalid_number, at);
  double v;
  number_status status = convert_number_text(p, p + n, v);
  if (status != number_status::ok) fail_conversion(s, status, at);
  target = v;
  st.last_value = v;
  st.last_null = false;
}

// The value collected in the text buffer has ended with `sep`.
void end_value(const free_form_source& s, read_state& st, separator sep, double& target) {
  st.last_separator = sep;
  st.last_null = st.text.empty();
  if (!st.last_null) store_value(s, st, st.text.bytes, st.text.length, st.text.at, target);
}

// A quoted text or parenthesised pair is never a number; it ends the read
// at its end, or as soon as it has run for more than 260 characters.
struct item_extent {
  const char* at;  // the opening quote or parenthesis
  std::size_t length = 0;
  void count(const free_form_source& s) {
    if (++length > kValueTextCap) fail(s, failure::wrong_kind_of_item, at);
  }
};

// A quoted text: everything up to the matching quote (line ends read as
// blanks), and then one more character ends it. It is never a number.
[[noreturn]] void scan_quoted(free_form_source& s, char quote, item_extent item) {
  bool closed = false;
  for (;;) {
    if (s.next == s.end) take_chunk(s);
    char c = *s.next;
    if (class_of(c) == char_class::line_end) {
      finish_line(s);
    } else {
      ++s.next;
    }
    if (closed) fail(s, failure::wrong_kind_of_item, item.at);
    closed = c == quote;
    item.count(s);
  }
}

// A parenthesised pair: blanks are skipped and commas kept until ")" (or a
// slash) ends it; repeat prefixes inside still count. Never a number.
[[noreturn]] void scan_paired(free_form_source& s, read_state& st, item_extent item) {
  for (;;) {
    if (s.next == s.end) take_chunk(s);
    char c = *s.next;
    char_class k = class_of(c);
    item.count(s);
    if (k == char_class::line_end) {
      finish_line(s);
      continue;
    }
    const char* here = s.next++;
    if (c == ')' || k == char_class::slash) fail(s, failure::wrong_kind_of_item, item.at);
    if (k == char_class::quote && st.text.empty()) scan_quoted(s, c, item_extent{item.at});
    if (k == char_class::star) {
      take_repeat_count(s, st, here);
      st.text.clear();
    } else if (k != char_class::blank && !(k == char_class::open_pair && st.text.empty())) {
      st.text.append(here, 1);
    }
  }
}

// A run of value text collected into the buffer: it runs across a chunk
// boundary, follows a repeat count's "*" or text already collected, or ends
// in a way only the general scan deals with.
void collect_text_run(free_form_source& s, read_state& st) {
  const char* q = run_end(s.next + 1, s.end);
  auto n = static_cast<std::size_t>(q - s.next);
  if (n > st.text.room()) fail(s, failure::invalid_number, st.text.empty() ? s.next : st.text.at);
  st.text.append(s.next, n);
  s.next = q;
}

// The first byte in [p, e) that is neither a blank nor a tab.
inline const char* skip_blanks(const char* p, const char* e) {
  if constexpr (kWordScan) {
    for (; e - p >= 8; p += 8) {
      std::uint64_t w = other_than_spaces(load_word(p));
      if (w != 0) {
        p += static_cast<std::size_t>(std::countr_zero(w)) / 8;
        if (*p != '\t') return p;  // the first byte other than a space
        break;
      }
    }
  }
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// The byte at q, in the chunk, ends the value text before it: a blank, a
// comma, a slash or a line end (LF or CR LF in the chunk) becomes the last
// separator, and the source moves past it. False for anything else, with
// nothing changed: "*", a lone CR, a quote or value text.
inline bool take_separator(free_form_source& s, read_state& st, const char* q) {
  if (*q == ' ') {  // by far the most common
    st.last_separator = separator::blank;
    s.next = q + 1;
    return true;
  }
  switch (class_of(*q)) {
    case char_class::blank: st.last_separator = separator::blank; break;
    case char_class::comma: st.last_separator = separator::comma; break;
    case char_class::slash: st.last_separator = separator::slash; break;
    case char_class::line_end:
      if (*q == '\r' && (q + 1 == s.end || q[1] != '\n')) return false;
      // The line is finished before the value ends, as for any line end.
      // Its line feed is at hand, so nothing is read; a line that is not a
      // typed line simply ends there.
      st.last_separator = separator::blank;
      st.line_finished = true;
      if (!s.typed_lines) {
        s.next = q + (*q == '\r') + 1;
      } else {
        s.next = q;
        finish_line(s);
      }
      return true;
    default: return false;
  }
  s.next = q + 1;
  return true;
}

// A value text of any other form, all in the current chunk, converted where
// it lies. False, with nothing consumed, when it needs the general scan.
bool scan_chunk_text(free_form_source& s, read_state& st, double& target) {
  const char* p = s.next;
  if (class_of(*p) != char_class::text) return false;
  const char* q = run_end_candidate(p + 1, s.end);
  if (q == s.end || !take_separator(s, st, q)) return false;
  store_value(s, st, p, static_cast<std::size_t>(q - p), p, target);
  return true;
}

// The common case, all in the current chunk: blanks, a plain value text
// and the blank, comma, slash or line end after it. Most values are of
// the plain number shape and are read in the same pass that finds their
// end. Returns false, having consumed only blanks, when the value needs the
// general scan. Called with the value text empty: at the start of a scan,
// where no repeat is pending and leading blanks are skipped, or mid-scan at
// a character of value text, where there are none to skip.
[[gnu::always_inline]] inline bool scan_simple_value(free_form_source& s, read_state& st, double& target) {
  const char* p = skip_blanks(s.next, s.end);
  s.next = p;
  if (p == s.end) return false;
  double v;
  const char* q = detail::parse_short_number(p, s.end, v);  // at most 28 characters
  if (q != nullptr && q != s.end && take_separator(s, st, q)) {
    target = v;
    st.last_value = v;
    st.last_null = false;
    return true;
  }
  return scan_chunk_text(s, st, target);
}

// Scans one value for `target`, up to and including its separator.
void scan_value(free_form_source& s, read_state& st, double& target) {
  st.text.clear();
  st.line_finished = false;
  if (scan_simple_value(s, st, target)) return;
  for (;;) {
    if (s.next == s.end) take_chunk(s);
    char c = *s.next;
    switch (class_of(c)) {
      case char_class::blank:
        ++s.next;
        if (!st.text.empty() || st.pending > 0) return end_value(s, st, separator::blank, target);
        while (s.next < s.end && class_of(*s.next) == char_class::blank) ++s.next;
        break;
      case char_class::line_end:
        finish_line(s);
        if (!st.text.empty()) st.line_finished = true;
        if (!st.text.empty() || st.pending > 0) return end_value(s, st, separator::blank, target);
        break;
      case char_class::comma:
        ++s.next;
        if (st.text.empty() && st.last_separator == separator::blank && st.pending == 0) {
          st.last_separator = separator::comma;  // the comma joins the blank separator before it
          break;
        }
        return end_value(s, st, separator::comma, target);
      case char_class::slash: ++s.next; return end_value(s, st, separator::slash, target);
      case char_class::star:
        take_repeat_count(s, st, s.next++);
        st.text.clear();
        break;
      case char_class::open_pair:
      case char_class::quote:
        if (st.text.empty()) {
          item_extent item{s.next++};
          if (c == '(') scan_paired(s, st, item);
          scan_quoted(s, c, item);
        }
        [[fallthrough]];
      case char_class::text:
        if (st.text.empty() && scan_simple_value(s, st, target)) return;
        collect_text_run(s, st);
        break;
    }
  }
}

}  // namespace

void bind_source(free_form_source& s, const source_binding& binding, void* context) {
  s.binding = &binding;
  s.context = context;
  s.typed_lines = false;
  s.next = s.end = nullptr;
  s.line_at_hand = false;
  s.ended = false;
  s.delivered = false;
  s.last_byte = 0;
  s.target_index = 0;
}

void read_free_form(free_form_source& source, double* targets, std::size_t count) {
  if (source.binding->read_starts != nullptr) source.binding->read_starts(source);
  read_state st;
  for (std::size_t i = 0; i < count; ++i) {
    if (st.pending > 0) {
      --st.pending;
      if (!st.last_null) targets[i] = st.last_value;
      continue;
    }
    if (st.last_separator == separator::slash) break;
    source.target_index = i;
    scan_value(source, st, targets[i]);
  }
  source.target_index = count;
  // The rest of the last value's line is never examined; a repeat still
  // pending is forgotten with the read state.
  if (!st.line_finished) finish_line(source);
}

}  // namespace kostrel::core
