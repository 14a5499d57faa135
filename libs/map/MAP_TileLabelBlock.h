#pragma once
// The labels a tile carries, kept as the label records of the tile file.
//
// This is the least form the tile engine needs until the tile labeler of the
// labels issue (79) lands as map::SimpleLabeler_t: it keeps the block's
// records as they were written, checks their framing when it reads them, and
// holds the minimum label priority the renderer sets.

#include <cstdint>
#include <string>
#include <vector>

namespace bin {
class istream;
class ostream;
}  // namespace bin

namespace map {

class TileLabelBlock_t {
 public:
  // The fixed part of one label record: kind, id, latitude, longitude, size
  // code, font kind, priority (19 bytes) before the text, the text's zero
  // byte, then colour, class, angle, x offset and alignments (15 bytes).
  static constexpr std::uint32_t kRecordHead = 19;
  static constexpr std::uint32_t kRecordTail = 15;
  static constexpr std::uint32_t kMinRecordSize = kRecordHead + 1 + kRecordTail;

  // A label record as it lies in the block (the text in UTF-8).
  void AddRecord(const std::vector<std::uint8_t>& record);
  std::uint32_t GetCount() const { return m_count; }
  const std::vector<std::uint8_t>& GetRecords() const { return m_records; }

  std::int32_t GetMinLabelPriority() const { return m_minPriority; }
  void SetMinLabelPriority(std::int32_t priority) { m_minPriority = priority; }

  // The count, then the records.
  void WriteLabels(bin::ostream& stream) const;
  // Reads a block; a count that the remaining bytes cannot hold or a record
  // that runs past them sets fail on the stream before anything is kept.
  void ReadLabels(bin::istream& stream);

 private:
  std::uint32_t m_count = 0;
  std::vector<std::uint8_t> m_records;
  std::int32_t m_minPriority = 0;
};

}  // namespace map
