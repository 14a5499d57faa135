/*
 * Gathers points into a piece and passes it to the sink once its ends lie far enough apart; Finish
 * must follow the last point, or the remainder is not sent. A separate parser reads the number at
 * the start of a label.
 */
#include "VD_TileChunks.h"

#include <cstdint>

#include "geo/GEO_Vector.h"

namespace vd {

void TileChunks_t::Append(const geo::Position_t& point) {
  m_chunk.Append(point);
  CheckSpan();
}

void TileChunks_t::AppendAll(const geo::Polyline_t& points) {
  // CheckSpan takes the first and last point, so the piece must not be empty there.
  if (points.IsEmpty()) return;
  m_chunk.AppendAll(points);
  CheckSpan();
}

void TileChunks_t::Finish() {
  if (m_chunk.IsEmpty()) return;
  m_sink(m_chunk);
  m_chunk = geo::Polyline_t();
}

void TileChunks_t::CheckSpan() {
  const geo::Polyline_t::Points_t& points = m_chunk.GetPoints();
  if (geo::GreatCircleDistance(points.front(), points.back()) <= kChunkMetres) return;
  m_sink(m_chunk);
  m_chunk = geo::Polyline_t();
}

std::optional<std::uint32_t> ReadLeadingMapId(const std::wstring& label) {
  if (label.empty() || label[0] < L'0' || label[0] > L'9') return std::nullopt;
  std::uint64_t id = 0;
  for (std::size_t i = 0; i < label.size() && label[i] >= L'0' && label[i] <= L'9'; ++i) {
    id = id * 10 + static_cast<std::uint64_t>(label[i] - L'0');
    // Checked at each digit, so the 64-bit value cannot wrap however long the number is.
    if (id > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(id);
}

}  // namespace vd
