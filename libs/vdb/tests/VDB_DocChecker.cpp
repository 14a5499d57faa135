/*
 * Walks a document's bytes once from front to back and fills a DocLayout_t with the header's
 * fields and the place of each record. A cursor keeps the position, and the walk asks it for room
 * before fixed-size reads. A wrong value is reported as a failed expectation and the walk goes on,
 * while a length or a text that cannot be followed ends it and returns what was filled so far.
 */
#include "VDB_DocChecker.h"

#include <gtest/gtest.h>

#include <string>

namespace vdbtest {

namespace {

class Cursor_t {
 public:
  explicit Cursor_t(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

  // Compares by subtraction, so a length near 4 GB cannot overflow a sum; the first test keeps the
  // subtraction from wrapping.
  bool Has(std::size_t n) const { return m_at <= m_bytes.size() && m_bytes.size() - m_at >= n; }
  std::size_t At() const { return m_at; }
  bool AtEnd() const { return m_at == m_bytes.size(); }
  // Little-endian, for n up to 4. The bounds are the caller's duty, through Has.
  std::uint32_t Le(std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint32_t>(m_bytes[m_at + i]) << (8 * i);
    m_at += n;
    return value;
  }
  // A zero-terminated text that must end before limit.
  bool Text(std::size_t limit, std::string& text) {
    text.clear();
    while (m_at < limit) {
      const char c = static_cast<char>(m_bytes[m_at++]);
      if (c == '\0') return true;
      text += c;
    }
    return false;
  }
  void Skip(std::size_t n) { m_at += n; }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at = 0;
};

// The order of the writer's tables.
int Rank(char type) {
  // The index is the rank: 'W' gives 0, 'V' gives 6, and a type not listed gives -1.
  const std::string order = "WRTK0LV";
  const std::size_t at = order.find(type);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string DocLayout_t::Types() const {
  std::string types;
  for (const DocRecordSpan_t& record : records) types += record.type;
  return types;
}

DocLayout_t CheckDocLayout(const std::vector<std::uint8_t>& bytes) {
  DocLayout_t layout;
  Cursor_t at(bytes);
  // The fixed parts: magic and data version, the frame of 'D', the format version, the frame of
  // 'A'.
  if (!at.Has(6 + 5 + 2 + 5)) {
    ADD_FAILURE() << "a header needs at least 18 bytes, the stream has " << bytes.size();
    return layout;
  }
  layout.magic = at.Le(4);
  EXPECT_EQ(layout.magic, 0x63526456u) << "magic";
  layout.dataVersion = static_cast<std::uint16_t>(at.Le(2));
  EXPECT_TRUE(layout.dataVersion >= 100 && layout.dataVersion <= 102) << layout.dataVersion;
  EXPECT_EQ(at.Le(4), 2u) << "length of the format version record";
  EXPECT_EQ(at.Le(1), static_cast<std::uint32_t>('D'));
  layout.formatVersion = static_cast<std::uint16_t>(at.Le(2));
  const std::uint32_t buildLength = at.Le(4);
  EXPECT_EQ(at.Le(1), static_cast<std::uint32_t>('A'));
  // The shortest body is a 2-byte version and three terminators, 5 bytes.
  if (!at.Has(buildLength) || buildLength < 5) {
    ADD_FAILURE() << "build record of " << buildLength << " bytes";
    return layout;
  }
  const std::size_t buildEnd = at.At() + buildLength;
  layout.buildVersion = static_cast<std::uint16_t>(at.Le(2));
  for (int i = 0; i < 3; ++i) {
    std::string text;
    if (!at.Text(buildEnd, text)) {
      ADD_FAILURE() << "build text " << i << " runs past its record";
      return layout;
    }
    layout.buildTexts.push_back(text);
  }
  EXPECT_EQ(at.At(), buildEnd) << "the build record holds exactly the version and three texts";
  // Skips nothing when the expectation above holds; otherwise the walk resumes at the record's
  // declared end.
  at.Skip(buildEnd - at.At());
  if (layout.dataVersion > 100) {
    std::string name;
    if (!at.Text(bytes.size(), name)) {
      ADD_FAILURE() << "the application name is not terminated";
      return layout;
    }
    layout.appName = name;
  }
  layout.headerSize = at.At();

  int lastRank = 0;
  while (!at.AtEnd()) {
    if (!at.Has(5)) {
      ADD_FAILURE() << "a record header is cut short at " << at.At();
      return layout;
    }
    DocRecordSpan_t record;
    record.length = at.Le(4);
    record.type = static_cast<char>(at.Le(1));
    record.offset = at.At();
    if (!at.Has(record.length)) {
      ADD_FAILURE() << "record '" << record.type << "' of " << record.length << " bytes runs past the end";
      return layout;
    }
    const int rank = Rank(record.type);
    EXPECT_GE(rank, 0) << "unknown record type " << static_cast<int>(record.type);
    // Equal ranks pass, so "WWRTV" is in order with 0, 0, 1, 2, 6.
    EXPECT_GE(rank, lastRank) << "record '" << record.type << "' out of the writer's order";
    lastRank = rank;
    at.Skip(record.length);
    layout.records.push_back(record);
  }
  EXPECT_TRUE(!layout.records.empty() && layout.records.back().type == 'V') << "the map-set name ends the stream";
  return layout;
}

}  // namespace vdbtest
