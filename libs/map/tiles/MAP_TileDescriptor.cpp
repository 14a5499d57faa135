/*
 * Gives a tile its identity order, a compact lookup key, its distance to a position and two serial
 * forms, one for tile files and one for crossing threads. The constructor and Read end in SetBox,
 * which derives centre and key from the box, while Pop restores both as they were pushed. The
 * stack form carries the source, the file record does not.
 */
#include "map/tiles/MAP_TileDescriptor.h"

#include <cmath>
#include <tuple>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_StackForm.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_Stack.h"

namespace map {

TileDescriptor_t::TileDescriptor_t(std::uint32_t product, const geo::Box_t& box, std::int32_t column,
                                   std::int32_t row, std::uint32_t level, bool detailed, float width,
                                   float height, std::int32_t detail, std::int32_t displayMode)
    : m_product(product),
      m_level(level),
      m_detailed(detailed),
      m_width(width),
      m_height(height),
      m_detail(detail),
      m_displayMode(displayMode),
      m_column(column),
      m_row(row) {
  // Comes after the initialisers because the key also depends on the level and the detailed flag.
  SetBox(box);
}

void TileDescriptor_t::SetBox(const geo::Box_t& box) {
  m_box = box;
  m_center = box.IsEmpty() ? geo::Position_t() : box.GetCenter();
  ComputeKey();
}

// Drops 16 low bits of the centre at levels 0 and 1, one fewer for every two levels more, and none
// from level 32 on. At level 4 the shift is 14, so latitude 32768 gives 2, longitude 49152 gives 3
// and the key is (65536 + 3) * 2 = 131078, or 131079 when detailed. Latitude and longitude bits
// overlap and high bits are lost, so different tiles may share a key.
void TileDescriptor_t::ComputeKey() {
  const std::int32_t shift = 16 - static_cast<std::int32_t>(m_level >> 1);
  const int s = shift > 0 ? shift : 0;
  const std::uint32_t lat = static_cast<std::uint32_t>(m_center.GetLatitude() >> s);
  const std::uint32_t lon = static_cast<std::uint32_t>(m_center.GetLongitude() >> s) & 0xFFFFu;
  m_key = ((lat << 15) + lon) * 2u + (m_detailed ? 1u : 0u);
}

double TileDescriptor_t::DistanceTo(const geo::Position_t& position) {
  if (m_reference && *m_reference == position) return m_distance;
  m_reference = position;
  // Differences wrap in 32 bits, so a tile across the date line is near.
  const auto dLat = static_cast<std::int32_t>(static_cast<std::uint32_t>(position.GetLatitude()) -
                                              static_cast<std::uint32_t>(m_center.GetLatitude()));
  const auto dLon = static_cast<std::int32_t>(static_cast<std::uint32_t>(position.GetLongitude()) -
                                              static_cast<std::uint32_t>(m_center.GetLongitude()));
  // Converted before multiplying, as the squares would overflow 32 bits.
  m_distance = std::sqrt(double(dLon) * double(dLon) + double(dLat) * double(dLat));
  return m_distance;
}

void TileDescriptor_t::Write(bin::ostream& stream) const {
  // An empty box is stored as four zero edges, which keeps the record's length the same.
  const bool empty = m_box.IsEmpty();
  stream << kFileVersion << m_product << (empty ? 0 : m_box.GetNorth()) << (empty ? 0 : m_box.GetSouth())
         << (empty ? 0 : m_box.GetEast()) << (empty ? 0 : m_box.GetWest()) << m_column << m_row << m_level
         << m_detailed << m_width << m_height << m_detail << m_displayMode;
}

void TileDescriptor_t::Read(bin::istream& stream) {
  std::uint16_t version = 0;
  stream >> version;
  if (stream.fail()) return;
  if (version != kFileVersion) {
    stream.setstate(bin::ios::failbit);
    return;
  }
  // Everything is read into locals first, so a short record or bad edges leave the descriptor as
  // it was.
  std::uint32_t product = 0, level = 0;
  std::int32_t north = 0, south = 0, east = 0, west = 0, column = 0, row = 0, detail = 0, displayMode = 0;
  bool detailed = false;
  float width = 0.0f, height = 0.0f;
  stream >> product >> north >> south >> east >> west >> column >> row >> level >> detailed >> width >> height >>
      detail >> displayMode;
  if (stream.fail()) return;
  geo::Box_t box;
  try {
    box = geo::Box_t(north, south, east, west);
  } catch (const glo::OutOfRange_t&) {
    // Edges beyond the poles name no cell of any grid.
    stream.setstate(bin::ios::failbit);
    return;
  }
  m_product = product;
  m_level = level;
  m_detailed = detailed;
  m_width = width;
  m_height = height;
  m_detail = detail;
  m_displayMode = displayMode;
  m_column = column;
  m_row = row;
  // Must stay last: the key is computed from the level and detailed flag assigned above.
  SetBox(box);
}

// Pop takes the values off in exactly the reverse order and with the same types, so a change here
// needs its mirror there.
void TileDescriptor_t::Push(thr::Stack_t& stack) const {
  stack.PushValue(m_product);
  stack.PushValue(m_source);
  geo::PushBox(stack, m_box);
  stack.PushValue(m_column);
  stack.PushValue(m_row);
  stack.PushValue(m_level);
  stack.PushValue(static_cast<std::uint8_t>(m_detailed ? 1 : 0));
  stack.PushValue(m_width);
  stack.PushValue(m_height);
  stack.PushValue(m_detail);
  stack.PushValue(m_displayMode);
  geo::PushPosition(stack, m_center);
  stack.PushValue(m_key);
}

TileDescriptor_t TileDescriptor_t::Pop(thr::Stack_t& stack) {
  TileDescriptor_t d;
  d.m_key = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  d.m_center = geo::PopPosition(stack);
  d.m_displayMode = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  d.m_detail = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  d.m_height = stack.PopValue<float>(__FILE__, __LINE__);
  d.m_width = stack.PopValue<float>(__FILE__, __LINE__);
  d.m_detailed = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  d.m_level = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  d.m_row = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  d.m_column = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  d.m_box = geo::PopBox(stack);
  d.m_source = stack.PopValue<std::uint64_t>(__FILE__, __LINE__);
  d.m_product = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  return d;
}

// Equality is built on this order, so a field added here also decides which tiles the caches take
// for the same one. Both lists must name the fields in the same sequence.
bool operator<(const TileDescriptor_t& a, const TileDescriptor_t& b) {
  return std::tie(a.m_product, a.m_source, a.m_level, a.m_detailed, a.m_detail, a.m_displayMode, a.m_column,
                  a.m_row) <
         std::tie(b.m_product, b.m_source, b.m_level, b.m_detailed, b.m_detail, b.m_displayMode, b.m_column, b.m_row);
}

}  // namespace map
