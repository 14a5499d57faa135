#pragma once
// The name of one map tile: which product, level and settings it was drawn
// with, what it was drawn from (the program's build and the product's
// files, MAP_TileSource.h) and its cell of the tile grid. Descriptors are
// values; the tile caches, the pending requests and the tile sets order them
// by identity.

#include <cstdint>
#include <optional>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"

namespace bin {
class istream;
class ostream;
}  // namespace bin
namespace thr {
class Stack_t;
}

namespace map {

class TileDescriptor_t {
 public:
  // The version that leads a tile file's descriptor record.
  static constexpr std::uint16_t kFileVersion = 11;
  // Bytes of the descriptor record in a tile file.
  static constexpr std::uint32_t kRecordSize = 2 + 4 * 8 + 1 + 4 * 4;

  // Product, level, detail, display mode, column, row and key 0, a basic
  // tile of no size with the empty box and the centre (0, 0).
  TileDescriptor_t() = default;
  TileDescriptor_t(std::uint32_t product, const geo::Box_t& box, std::int32_t column, std::int32_t row,
                   std::uint32_t level, bool detailed, float width, float height, std::int32_t detail,
                   std::int32_t displayMode);

  std::uint32_t GetProduct() const { return m_product; }
  // What the tile is drawn from; 0 until set.
  std::uint64_t GetSource() const { return m_source; }
  void SetSource(std::uint64_t source) { m_source = source; }
  std::uint32_t GetLevel() const { return m_level; }
  bool IsDetailed() const { return m_detailed; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  std::int32_t GetDetail() const { return m_detail; }
  std::int32_t GetDisplayMode() const { return m_displayMode; }
  const geo::Box_t& GetBox() const { return m_box; }
  std::int32_t GetColumn() const { return m_column; }
  std::int32_t GetRow() const { return m_row; }
  const geo::Position_t& GetCenter() const { return m_center; }
  std::uint32_t GetKey() const { return m_key; }

  // Recomputes the centre from the box and then the key.
  void SetBox(const geo::Box_t& box);
  void ComputeKey();

  // Grid-unit distance from the centre to the position; the last answer is
  // kept for as long as the same position is asked again.
  double DistanceTo(const geo::Position_t& position);

  // Fields 1 to 14 of a tile file; the source is not among them (the file's
  // name holds it). Read sets fail on the stream, and changes nothing, for
  // another version, a short record or edges that are no box.
  void Write(bin::ostream& stream) const;
  void Read(bin::istream& stream);

  // The form that crosses threads; Pop fills a default descriptor, so its
  // distance cache is empty.
  void Push(thr::Stack_t& stack) const;
  static TileDescriptor_t Pop(thr::Stack_t& stack);

  // Identity order: product, source, level, detailed, detail, display mode,
  // column, row. Box, size, centre, key and the distance cache take no part.
  friend bool operator<(const TileDescriptor_t& a, const TileDescriptor_t& b);
  friend bool operator==(const TileDescriptor_t& a, const TileDescriptor_t& b) { return !(a < b) && !(b < a); }

 private:
  std::uint32_t m_product = 0;
  std::uint64_t m_source = 0;
  std::uint32_t m_level = 0;
  bool m_detailed = false;
  float m_width = 0.0f;
  float m_height = 0.0f;
  std::int32_t m_detail = 0;
  std::int32_t m_displayMode = 0;
  geo::Box_t m_box;
  std::int32_t m_column = 0;
  std::int32_t m_row = 0;
  geo::Position_t m_center;
  std::uint32_t m_key = 0;
  double m_distance = 0.0;
  std::optional<geo::Position_t> m_reference;
};

}  // namespace map
