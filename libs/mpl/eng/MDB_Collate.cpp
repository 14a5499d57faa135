// Collation of map names by the sort descriptor: sort elements (a byte, a
// double-byte character, a UTF-8 sequence or a contraction), their keys at
// each strength (character records, expansions, implicit weights of CJK
// ideographs), and the comparison, length, skip, search and fold functions.
// Without an open sort file every function works on plain bytes.
//
// The descriptor is outside input: expansion and contraction references are
// checked against their tables (a reference outside makes the comparison
// fall back to bytes), at most five strengths exist, a contraction walk never
// leaves the contraction table, and of several contractions that match the
// longest is taken. A name counts at most 255 sort elements; longer names
// compare by those and then by their bytes.

#include <algorithm>
#include <cstring>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

constexpr std::uint32_t kMaxElements = 255;
constexpr std::uint32_t kMaxStrengths = 5;
constexpr std::uint32_t kMaxRecord = 16;

struct SortWidths {
  std::uint32_t w[kMaxStrengths];
};

SortWidths WidthsOf(std::uint32_t flags) {
  if (flags & 0x4000) return {{16, 10, 6, 16, 16}};
  const std::uint32_t rest = (flags & 0x200) ? 8 : 4;
  return {{(flags & 0x100) ? 16u : 8u, rest, rest, rest, rest}};
}

std::uint32_t StrengthsOf(std::uint32_t flags) { return std::min<std::uint32_t>((flags & 7) + 1, kMaxStrengths); }
std::uint32_t ModeOf(std::uint32_t flags) { return (flags >> 10) & 7; }

bool SortOpen(const MDB_srt_info_type* srt) { return srt && IsOpen(srt->file); }

// Weight of strength s in an element's bytes, widths packed from bit 0 up.
std::uint32_t WeightAt(const std::uint8_t* e, std::uint32_t bytes, const SortWidths& w, std::uint32_t s) {
  std::uint32_t bit = 0;
  for (std::uint32_t i = 0; i < s; ++i) bit += w.w[i];
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < w.w[s]; ++i, ++bit)
    if (bit / 8 < bytes && ((e[bit / 8] >> (bit % 8)) & 1)) v |= 1u << i;
  return v;
}

std::uint32_t RefBytes(std::uint32_t size) {
  return size < 0x100 ? 1 : size < 0x10000 ? 2 : size < 0x1000000 ? 3 : 4;
}


bool IsIdeograph(std::uint32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FBB) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x20000 && cp <= 0x2A6D6);
}

// A character record of the descriptor.
struct CharRecord {
  bool found = false;
  std::uint8_t flags = 0;
  std::uint32_t contraction = 0;  // absolute position of the first entry, 0 none
  std::uint8_t element[kMaxRecord] = {};
  std::uint32_t elementBytes = 0;
};

int ReadRecord(const MDB_srt_info_type* srt, std::uint64_t pos, std::uint32_t size, CharRecord* r) {
  *r = CharRecord{};
  if (size == 0) return MDB_OK;
  std::uint8_t b[kMaxRecord] = {};
  const std::uint32_t take = std::min(size, kMaxRecord);
  if (int st = MDB_file_read(srt->file, static_cast<std::int64_t>(pos), b, take)) return st;
  r->found = true;
  r->flags = b[0];
  std::uint32_t at = 1;
  if (r->flags & 4) {
    const std::uint32_t k = RefBytes(srt->contraction_size);
    if (at + k > take) return MDB_FAIL;
    const std::uint32_t ref = MDB_le_unsigned(b + at, k);
    if (ref >= srt->contraction_size) return MDB_FAIL;
    r->contraction = srt->contraction_table + ref;
    at += k;
  }
  r->elementBytes = take > at ? take - at : 0;
  std::memcpy(r->element, b + at, r->elementBytes);
  return MDB_OK;
}

int SingleRecord(const MDB_srt_info_type* srt, std::uint32_t c, CharRecord* r) {
  *r = CharRecord{};
  if (c == 0 || c > 254) return MDB_OK;
  return ReadRecord(srt, std::uint64_t{srt->single_table} + std::uint64_t{c - 1} * srt->single_record_size,
                    srt->single_record_size, r);
}

int UnicodeRecord(const MDB_srt_info_type* srt, std::uint32_t cp, CharRecord* r) {
  if (cp <= 254) return SingleRecord(srt, cp, r);
  *r = CharRecord{};
  const std::uint32_t page = cp >> 8;
  if (page < srt->first_page || page > srt->last_page || srt->page_entry_size < 4) return MDB_OK;
  std::uint8_t e[4];
  const std::uint64_t entry = std::uint64_t{srt->page_table} + std::uint64_t{page - srt->first_page} * srt->page_entry_size;
  if (int st = MDB_file_read(srt->file, static_cast<std::int64_t>(entry), e, 4)) return st;
  return ReadRecord(srt, std::uint64_t{srt->unicode_table} + U32(e) + std::uint64_t{cp & 0xFF} * srt->unicode_record_size,
                    srt->unicode_record_size, r);
}

// One sort element of a string.
enum class ElementKind : std::uint8_t { kNone, kRecord, kContraction, kIdeograph, kDoubleByte };

struct Element {
  const char* start = nullptr;
  std::uint32_t length = 0;  // bytes
  std::uint32_t chars = 1;
  ElementKind kind = ElementKind::kNone;
  CharRecord record;
  std::uint32_t value = 0;  // code point or double-byte value
  std::uint32_t contraction = 0;  // position of the contraction's elements
  std::uint32_t count = 0;        // its elements
  SortWidths widths{};
};

// The longest contraction at `s` among the entries from the record's
// reference to the table's end.
int FindContraction(const MDB_srt_info_type* srt, const char* s, Element* e) {
  const std::uint64_t end = std::uint64_t{srt->contraction_table} + srt->contraction_size;
  std::uint64_t at = e->record.contraction;
  const std::size_t avail = std::strlen(s);
  // Every entry is at least three bytes, so the walk ends with the table.
  while (at + 1 <= end) {
    std::uint8_t h = 0;
    if (int st = MDB_file_read(srt->file, static_cast<std::int64_t>(at), &h, 1)) return st;
    const std::uint32_t seq = ((h >> 3) & 7) + 2, count = (h & 7) + 1;
    const std::uint64_t length = 1 + seq + std::uint64_t{count} * srt->element_size;
    if (at + length > end) return MDB_OK;
    std::uint8_t bytes[9];
    if (int st = MDB_file_read(srt->file, static_cast<std::int64_t>(at + 1), bytes, seq)) return st;
    if (seq <= avail && seq > e->length && std::memcmp(bytes, s, seq) == 0) {
      e->kind = ElementKind::kContraction;
      e->length = seq;
      e->contraction = static_cast<std::uint32_t>(at + 1 + seq);
      e->count = count;
      e->chars = count;
    }
    at += length;
  }
  return MDB_OK;
}

// Decodes the element at s (not at its end). 1 for invalid input, which
// ends the walk there.
int NextElement(const MDB_srt_info_type* srt, const char* s, Element* e) {
  *e = Element{};
  e->start = s;
  e->widths = WidthsOf(srt->flags);
  const auto* u = reinterpret_cast<const std::uint8_t*>(s);
  const std::uint32_t mode = ModeOf(srt->flags);
  if (mode == 3) {
    std::uint32_t cp = 0, n = 0;
    if (MDB_utf8_decode(s, static_cast<std::uint32_t>(std::strlen(s)), &cp, &n)) return MDB_FAIL;
    e->length = n;
    e->value = cp;
    if (IsIdeograph(cp)) {
      e->kind = ElementKind::kIdeograph;
      return MDB_OK;
    }
    if (int st = UnicodeRecord(srt, cp, &e->record)) return st;
  } else if ((mode == 1 || mode == 2) && IsDoubleByteLead(srt->code_page, u[0]) && u[1] != 0) {
    e->length = 2;
    e->value = u[0] * 256u + u[1];
    if (mode == 1) {
      e->kind = ElementKind::kDoubleByte;
      return MDB_OK;
    }
    CharRecord lead;
    if (int st = SingleRecord(srt, u[0], &lead)) return st;
    if (!(lead.flags & 0x80)) {
      e->kind = ElementKind::kDoubleByte;
      return MDB_OK;
    }
    // The lead byte's primary weight names the table-2 descriptor that holds
    // the records of its trail bytes.
    MDB_srt_info_type trail = *srt;
    if (int st = MDB_srt_read_descriptor_n(&trail, WeightAt(lead.element, lead.elementBytes, e->widths, 0), 2))
      return st == MDB_ABSENT ? MDB_FAIL : st;
    if (int st = SingleRecord(&trail, u[1], &e->record)) return st;
  } else {
    e->length = 1;
    e->value = u[0];
    if (int st = SingleRecord(srt, u[0], &e->record)) return st;
    const bool contractions = srt->contraction_size != 0 || srt->expansion_count != 0;
    if (mode == 0 && contractions && (e->record.flags & 8) && e->record.contraction)
      if (int st = FindContraction(srt, s, e)) return st;
    if (e->kind == ElementKind::kContraction) return MDB_OK;
  }
  if (e->record.found) {
    e->kind = ElementKind::kRecord;
    e->chars = ((e->record.flags >> 4) & 7) + 1;
  }
  return MDB_OK;
}

// The keys of an element at strength s (at most eight), zero weights left
// out. 1 for an expansion outside its table.
int ElementKeys(const MDB_srt_info_type* srt, const Element& e, std::uint32_t s, std::uint32_t* keys,
                std::uint32_t* count) {
  *count = 0;
  auto add = [&](std::uint32_t k) {
    if (k) keys[(*count)++] = k;
  };
  auto fromTable = [&](std::uint64_t first, std::uint32_t n) -> int {
    const std::uint32_t size = std::min<std::uint32_t>(srt->element_size, kMaxRecord);
    for (std::uint32_t k = 0; k < n; ++k) {
      std::uint8_t b[kMaxRecord] = {};
      if (size)
        if (int st = MDB_file_read(srt->file, static_cast<std::int64_t>(first + std::uint64_t{k} * srt->element_size), b, size))
          return st;
      add(WeightAt(b, size, e.widths, s));
    }
    return MDB_OK;
  };
  switch (e.kind) {
    case ElementKind::kNone: return MDB_OK;
    case ElementKind::kDoubleByte:
      if (s == 0) add(e.value);
      return MDB_OK;
    case ElementKind::kIdeograph:
      if (s == 0) {
        add((e.value >= 0x4E00 && e.value <= 0x9FBB ? 0xFB40 : 0xFB80) + (e.value >> 15));
        add((e.value & 0x7FFF) | 0x8000);
      } else if (s == 1) {
        add(32);
      } else if (s == 2) {
        add(2);
      }
      return MDB_OK;
    case ElementKind::kContraction: return fromTable(e.contraction, e.count);
    case ElementKind::kRecord: {
      const std::uint32_t n = ((e.record.flags >> 4) & 7) + 1;
      if (n == 1) {
        add(WeightAt(e.record.element, e.record.elementBytes, e.widths, s));
        return MDB_OK;
      }
      const std::uint32_t first = WeightAt(e.record.element, e.record.elementBytes, e.widths, 0);
      if (first == 0 || std::uint64_t{first} - 1 + n > srt->expansion_count) return MDB_FAIL;
      return fromTable(std::uint64_t{srt->expansion_table} + std::uint64_t{first - 1} * srt->element_size, n);
    }
  }
  return MDB_OK;
}

// The first n (at most 255) elements of a string.
struct ElementList {
  Element items[kMaxElements];
  std::uint32_t count = 0;
};

int CollectElements(const MDB_srt_info_type* srt, const char* s, std::uint32_t n, ElementList* out) {
  out->count = 0;
  const std::uint32_t most = std::min(n, kMaxElements);
  while (*s && out->count < most) {
    Element& e = out->items[out->count];
    const int st = NextElement(srt, s, &e);
    if (st == MDB_FAIL && ModeOf(srt->flags) == 3) break;  // invalid UTF-8 ends the walk
    if (st) return st;
    s += e.length;
    ++out->count;
  }
  return MDB_OK;
}

// Keys of a list at one strength, one at a time, forwards or backwards.
class KeyStream {
 public:
  KeyStream(const MDB_srt_info_type* srt, const ElementList& list, std::uint32_t s, bool backward)
      : m_srt(srt), m_list(list), m_s(s), m_backward(backward) {}
  // 0 with a key, 3 at the end, else a status.
  int Next(std::uint32_t* key) {
    while (m_at >= m_count) {
      if (m_element >= m_list.count) return MDB_ABSENT;
      const std::uint32_t i = m_backward ? m_list.count - 1 - m_element : m_element;
      ++m_element;
      if (int st = ElementKeys(m_srt, m_list.items[i], m_s, m_keys, &m_count)) return st;
      m_at = 0;
    }
    *key = m_keys[m_at++];
    return MDB_OK;
  }

 private:
  const MDB_srt_info_type* m_srt;
  const ElementList& m_list;
  std::uint32_t m_s;
  bool m_backward;
  std::uint32_t m_element = 0;
  std::uint32_t m_keys[8] = {};
  std::uint32_t m_count = 0, m_at = 0;
};

int ByteCompare(const char* a, const char* b, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto x = static_cast<std::uint8_t>(a[i]), y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// -1, 0 or 1 at one strength; 2 when the descriptor cannot decide.
int CompareStrength(const MDB_srt_info_type* srt, const ElementList& a, const ElementList& b,
                    std::uint32_t s) {
  const bool backward = (srt->flags >> (3 + s)) & 1;
  KeyStream x(srt, a, s, backward), y(srt, b, s, backward);
  for (;;) {
    std::uint32_t kx = 0, ky = 0;
    const int sx = x.Next(&kx), sy = y.Next(&ky);
    if ((sx != MDB_OK && sx != MDB_ABSENT) || (sy != MDB_OK && sy != MDB_ABSENT)) return 2;
    if (sx == MDB_ABSENT || sy == MDB_ABSENT) return sx == sy ? 0 : sx == MDB_ABSENT ? -1 : 1;
    if (kx != ky) return kx < ky ? -1 : 1;
  }
}

// The element lists are large; comparisons keep one pair per thread.
struct ComparePair {
  ElementList a, b;
};

}  // namespace

int MDB_utf8_decode(const char* s, std::uint32_t left, std::uint32_t* code_point, std::uint32_t* count) {
  *code_point = 0;
  *count = 0;
  if (left == 0) return MDB_FAIL;
  const auto* u = reinterpret_cast<const std::uint8_t*>(s);
  std::uint32_t n = 0, cp = 0;
  if (u[0] < 0x80) {
    n = 1;
    cp = u[0];
  } else if ((u[0] & 0xE0) == 0xC0) {
    n = 2;
    cp = u[0] & 0x1F;
  } else if ((u[0] & 0xF0) == 0xE0) {
    n = 3;
    cp = u[0] & 0x0F;
  } else if ((u[0] & 0xF8) == 0xF0) {
    n = 4;
    cp = u[0] & 0x07;
  } else {
    return MDB_FAIL;
  }
  if (n > left) return MDB_FAIL;
  for (std::uint32_t i = 1; i < n; ++i) {
    if ((u[i] & 0xC0) != 0x80) return MDB_FAIL;
    cp = (cp << 6) | (u[i] & 0x3F);
  }
  *code_point = cp;
  *count = n;
  return MDB_OK;
}

const char* MDB_srt_next_element(const MDB_srt_info_type* srt, const char* s, std::uint32_t* chars) {
  if (chars) *chars = 0;
  if (!*s) return s;
  if (!SortOpen(srt)) {
    if (chars) *chars = 1;
    return s + 1;
  }
  Element e;
  if (NextElement(srt, s, &e)) {
    // Invalid input ends the walk; other failures step one byte.
    if (ModeOf(srt->flags) == 3) return s;
    if (chars) *chars = 1;
    return s + 1;
  }
  if (chars) *chars = e.chars;
  return s + e.length;
}

std::uint32_t MDB_srt_element_count(const MDB_srt_info_type* srt, const char* s, std::uint32_t* chars) {
  std::uint32_t n = 0, total = 0;
  while (*s) {
    std::uint32_t c = 0;
    const char* next = MDB_srt_next_element(srt, s, &c);
    if (next == s) break;
    s = next;
    ++n;
    total += c;
  }
  if (chars) *chars = total;
  return n;
}

std::uint32_t MDB_srt_strlen(const MDB_srt_info_type* srt, const char* s) {
  if (!SortOpen(srt) || srt->single_record_size == 0) return static_cast<std::uint32_t>(std::strlen(s));
  std::uint32_t chars = 0;
  MDB_srt_element_count(srt, s, &chars);
  return chars;
}

const char* MDB_srt_skip(const MDB_srt_info_type* srt, const char* s, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n && *s; ++i) {
    const char* next = MDB_srt_next_element(srt, s, nullptr);
    if (next == s) break;
    s = next;
  }
  return s;
}

std::uint32_t MDB_srt_skip_bytes(const MDB_srt_info_type* srt, const char* s, std::uint32_t n) {
  return static_cast<std::uint32_t>(MDB_srt_skip(srt, s, n) - s);
}

const char* MDB_srt_last_element(const MDB_srt_info_type* srt, const char* s, const char* end) {
  const char* last = s;
  while (s < end && *s) {
    const char* next = MDB_srt_next_element(srt, s, nullptr);
    if (next == s || next > end) break;
    last = s;
    s = next;
  }
  return last;
}

int MDB_srt_strncmp(const MDB_srt_info_type* srt, const char* a, const char* b, std::uint32_t n,
                    std::uint32_t strength) {
  if (!SortOpen(srt)) return ByteCompare(a, b, n);
  thread_local ComparePair lists;
  if (CollectElements(srt, a, n, &lists.a) || CollectElements(srt, b, n, &lists.b)) return ByteCompare(a, b, n);
  const std::uint32_t strengths = StrengthsOf(srt->flags);
  for (std::uint32_t s = 0; s <= strength && s < strengths; ++s) {
    const int r = CompareStrength(srt, lists.a, lists.b, s);
    if (r == 2) return ByteCompare(a, b, n);
    if (r) return r;
  }
  return strength >= strengths ? ByteCompare(a, b, n) : 0;
}

const char* MDB_srt_strstr(const MDB_srt_info_type* srt, const char* s, const char* pattern,
                           std::uint32_t* skipped, std::uint32_t* length) {
  if (skipped) *skipped = 0;
  if (length) *length = 0;
  if (!SortOpen(srt)) {
    const char* hit = std::strstr(s, pattern);
    if (hit) {
      if (skipped) *skipped = static_cast<std::uint32_t>(hit - s);
      if (length) *length = static_cast<std::uint32_t>(std::strlen(pattern));
    }
    return hit;
  }
  const std::uint32_t n = MDB_srt_element_count(srt, pattern, nullptr);
  std::uint32_t k = 0;
  for (const char* at = s;; ++k) {
    if (MDB_srt_strncmp(srt, at, pattern, n, 0) == 0 && MDB_srt_element_count(srt, at, nullptr) >= n) {
      if (skipped) *skipped = k;
      if (length) *length = n;
      return at;
    }
    const char* next = MDB_srt_next_element(srt, at, nullptr);
    if (next == at) return nullptr;
    at = next;
  }
}

std::uint8_t MDB_srt_fold_char(const MDB_srt_info_type* srt, std::uint8_t c) {
  if (c < 32 || !SortOpen(srt) || (srt->code_page == 1252 && c < 91)) return c;
  CharRecord r;
  if (SingleRecord(srt, c, &r) || !r.found || ((r.flags >> 4) & 7)) return c;
  const SortWidths w = WidthsOf(srt->flags);
  const std::uint32_t primary = WeightAt(r.element, r.elementBytes, w, 0);
  for (std::uint32_t b = 1; b < c; ++b) {
    if (b == 30 || b == 31) continue;
    CharRecord other;
    if (SingleRecord(srt, b, &other) || !other.found || ((other.flags >> 4) & 7)) continue;
    if (WeightAt(other.element, other.elementBytes, w, 0) == primary) return static_cast<std::uint8_t>(b);
  }
  return c;
}

int MDB_mdr_char_weights(const MDB_srt_info_type* srt, const char* s, std::uint32_t mode, std::uint32_t* weights,
                         std::uint32_t* count, std::uint32_t* length) {
  *count = 0;
  *length = 0;
  if (!SortOpen(srt) || mode >= kMaxStrengths) return MDB_FAIL;
  if (*s == 0) return MDB_OK;
  Element e;
  if (int st = NextElement(srt, s, &e)) return st;
  *length = e.length ? e.length : 1;
  if (e.kind == ElementKind::kNone && ModeOf(srt->flags) == 3 && e.value > 254) {
    // Neither listed nor an ideograph: the implicit weights of other code
    // points.
    if (mode == 0) {
      weights[0] = 0xFBC0 + (e.value >> 15);
      weights[1] = (e.value & 0x7FFF) | 0x8000;
    } else {
      weights[0] = weights[1] = mode == 1 ? 32 : 2;
    }
    *count = 2;
    return MDB_OK;
  }
  return ElementKeys(srt, e, mode, weights, count);
}
