/*
 * Stores label records as one run of raw bytes with a count, and moves that block to and from a
 * stream. Reading looks only at the framing of a record, not at the meaning of its fields.
 */
#include "map/MAP_TileLabelBlock.h"

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"

namespace map {

void TileLabelBlock_t::AddRecord(const std::vector<std::uint8_t>& record) {
  m_records.insert(m_records.end(), record.begin(), record.end());
  ++m_count;
}

void TileLabelBlock_t::WriteLabels(bin::ostream& stream) const {
  stream << m_count;
  if (!m_records.empty()) stream.Write(m_records.data(), static_cast<std::uint32_t>(m_records.size()));
}

void TileLabelBlock_t::ReadLabels(bin::istream& stream) {
  std::uint32_t count = 0;
  stream >> count;
  if (stream.fail()) return;
  const std::int64_t remaining = stream.Remaining();
  // A record takes at least 35 bytes, so a count of 3 with 100 bytes left is refused (105 needed).
  // The product is formed in 64 bits, where a large count cannot wrap.
  if (remaining < 0 || std::uint64_t(count) * kMinRecordSize > std::uint64_t(remaining)) {
    stream.setstate(bin::ios::failbit);
    return;
  }
  std::vector<std::uint8_t> records;
  std::uint8_t head[kRecordHead];
  std::uint8_t tail[kRecordTail];
  for (std::uint32_t i = 0; i < count; ++i) {
    stream.ReadExact(head, sizeof head);
    records.insert(records.end(), head, head + sizeof head);
    // The text ends at its zero byte; the stream's end bounds the search.
    for (;;) {
      std::uint8_t c = 0;
      stream.ReadExact(&c, 1);
      if (stream.fail()) return;
      records.push_back(c);
      if (c == 0) break;
    }
    stream.ReadExact(tail, sizeof tail);
    if (stream.fail()) return;
    records.insert(records.end(), tail, tail + sizeof tail);
  }
  // Reached only when all records were read; the early returns leave the former labels and count
  // in place.
  m_count = count;
  m_records = std::move(records);
}

}  // namespace map
