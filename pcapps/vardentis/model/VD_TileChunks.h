#pragma once
// The pieces a long route or track is examined in for the tiles under it:
// points gather until the first and the last lie more than 100 000 metres
// apart (great circle), and that piece goes out whole, so each query asks
// over a box of its own instead of one box over the whole line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "geo/GEO_Polyline.h"

namespace vd {

class TileChunks_t {
 public:
  static constexpr double kChunkMetres = 100000.0;
  using Sink_t = std::function<void(const geo::Polyline_t&)>;

  explicit TileChunks_t(Sink_t sink) : m_sink(std::move(sink)) {}

  // One point, then the distance rule.
  void Append(const geo::Position_t& point);
  // All points of a leg at once, then the distance rule once.
  void AppendAll(const geo::Polyline_t& points);
  // What is left goes out, when it holds a point.
  void Finish();

 private:
  void CheckSpan();

  Sink_t m_sink;
  geo::Polyline_t m_chunk;
};

// The map id a definition area's label starts with, in decimal; none when
// it does not start with a digit (or the number does not fit 32 bits).
std::optional<std::uint32_t> ReadLeadingMapId(const std::wstring& label);

}  // namespace vd
