/*
 * Shades terrain into a bitmap of black pixels whose alpha is worked out from slope samples and a
 * fixed light. ShadeMap and ShadeAllMaps prepare a rectangle, a map area, a clip polygon and a
 * chooser of maps; ShadeRect keeps the origin, clip and vertical scale in members and asks the
 * reader for blocks, which ShadeBlock turns into pixels by means of those members. Resize has to
 * come first, since it makes the bitmap, and without pixels ShadeBlock draws nothing.
 */
#include "map/render/MAP_DemShader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"

namespace map {

namespace {

constexpr std::int32_t kMissing = std::numeric_limits<std::int32_t>::min();
// Beyond this scale (semicircles per pixel) one sample colours 2 x 2 pixels.
constexpr double kCoarseScale = 20000.0;

// The inverse square root of the fast bit trick, then one Newton step.
double ApproximateInverseSqrt(double s) {
  // Shifting the bits halves the exponent and the subtraction negates it, which gives the first
  // guess for the Newton step below. An s of 0 gives a huge but finite result, not infinity.
  const std::uint64_t bits = 0x5FE6EC85E7DE30DAull - (std::bit_cast<std::uint64_t>(s) >> 1);
  double r = std::bit_cast<double>(bits);
  return r * (1.5 - 0.5 * s * r * r);
}

// A polygon of one axis-aligned rectangle: the clip test then is the
// bitmap's own bounds.
bool IsPlainRectangle(const mat::Polygon_t& polygon) {
  const mat::PointBufferList_t contours = polygon.ToPointBufferList();
  if (contours.size() != 1) return false;
  std::vector<mat::PointF_t> ring(contours[0].begin(), contours[0].end());
  // A closed ring repeats its first point at the end; without it the four corners are left to
  // count.
  if (ring.size() == 5 && ring.front().x == ring.back().x && ring.front().y == ring.back().y) ring.pop_back();
  if (ring.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const mat::PointF_t& a = ring[i];
    const mat::PointF_t& b = ring[(i + 1) % 4];
    // A slanted edge differs in both coordinates, so a rotated box fails here and keeps the clip
    // test for each pixel.
    if (a.x != b.x && a.y != b.y) return false;
  }
  return true;
}

mat::Polygon_t RectPolygon(const gdi::Rect_t& rect) {
  return mat::Polygon_t(mat::RectF_t{rect.x, rect.y, rect.width, rect.height});
}

}  // namespace

std::vector<const mpl::Map_t*> ScreenShadedMaps_t::GetMapsOnScreen() {
  std::vector<const mpl::Map_t*> maps;
  if (m_screenMaps == nullptr) return maps;
  const auto end = m_screenMaps->End();
  for (auto it = m_screenMaps->Begin(); it != end; ++it) maps.push_back(&(*it)->map->GetMap());
  return maps;
}

DemShader_t::DemShader_t(ShadedMapsIntf_t* screenMaps, const mpl::Map_t* map, int stepKind,
                         SlopeGridReaderIntf_t* reader)
    : m_screenMaps(screenMaps), m_map(map), m_reader(reader) {
  switch (stepKind) {
    case 0: break;
    case 1: m_fixedStep = true; break;
    case 2: m_stepX = 2; m_fixedStep = true; break;
    case 3: m_stepY = 2; m_fixedStep = true; break;
    case 4: m_stepX = m_stepY = 2; m_fixedStep = true; break;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void DemShader_t::Resize(const gdi::Size_t& size, double scale) {
  // An unchanged size keeps the bitmap with its old pixels; ShadeRect clears them. An empty size
  // leaves the bitmap as it was.
  if (size.width > 0 && size.height > 0 && (size.width != m_lastSize.width || size.height != m_lastSize.height)) {
    m_bitmap = gdi::DibSection_t(int(size.width), int(size.height));
    m_lastSize = size;
  }
  // Runs even when the size is unchanged, because the scale can cross the coarse limit on its own.
  if (!m_fixedStep) m_stepX = m_stepY = scale > kCoarseScale ? 2 : 1;
}

std::int32_t DemShader_t::ZScale(std::uint8_t resolution) {
  // Resolution 13 gives t = 0 and a result of 3328; resolution 2 gives t = 1536 and a result of
  // 6400. The larger result makes the vertical part of the normal smaller in Shade, so the same
  // slope is shaded more strongly.
  const std::int32_t t = (13 - std::int32_t(resolution)) * 1536 / 11;
  return 2 * (1536 + t) + 256;
}

// The shifts make s about (length / 256) squared, so r is about 256 / length. For (0, 0, 256) a is
// 8, q is 8, s is 1 and the vector stays as it is. A component below 32 in size adds nothing to q,
// so the resulting length is only roughly 256.
void DemShader_t::Normalise(std::int32_t v[3]) {
  std::uint32_t q = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t a = std::uint32_t(std::abs(std::int64_t(v[i]))) >> 5;
    q += (a * a) >> 3;
  }
  const double s = double(q) / 8.0;
  const double r = ApproximateInverseSqrt(s);
  for (int i = 0; i < 3; ++i) {
    const double scaled = std::round(double(v[i]) * r);
    // When q is 0, r is huge and a component that is not zero lands on a bound of the clamp;
    // without the clamp the conversion to 32 bits would be undefined.
    v[i] = std::isfinite(scaled) ? std::int32_t(std::clamp(scaled, -2147483648.0, 2147483647.0)) : 0;
  }
}

void DemShader_t::Light(std::int32_t out[3]) {
  const double a = 45.0 * 3.14159265358979323846 / 180.0, b = 135.0 * 3.14159265358979323846 / 180.0;
  out[0] = std::int32_t(std::lround(256.0 * std::cos(a) * std::cos(b)));
  out[1] = std::int32_t(std::lround(256.0 * std::cos(a) * std::sin(b)));
  out[2] = std::int32_t(std::lround(256.0 * std::sin(a)));
  // The rounded vector is (-128, 128, 181); the coarse rule makes it (-137, 137, 193).
  Normalise(out);
}

// The dot product d maps to alpha linearly: 256 (facing the light) gives 0, 0 gives 48 and -256
// gives 96. Flat ground whose spacing equals zScale has the normal (0, 0, 256), so d is 193 and
// alpha is 48 - 36 = 12.
std::uint8_t DemShader_t::Shade(std::int32_t slopeX, std::int32_t slopeY, std::int32_t spacing, std::int32_t zScale) {
  static const auto kLight = [] {
    std::array<std::int32_t, 3> l{};
    Light(l.data());
    return l;
  }();
  // The vertical scale is 0 until ShadeRect sets it, and ShadeBlock can be called before that; the
  // test avoids a division by zero.
  const std::int64_t nz = zScale != 0 ? std::int64_t(spacing) * 256 / zScale : 0;
  std::int32_t n[3] = {std::int32_t(-std::int64_t(slopeX)), slopeY,
                       std::int32_t(std::clamp<std::int64_t>(nz, INT32_MIN, INT32_MAX))};
  Normalise(n);
  std::int64_t d = ((std::int64_t(kLight[0]) * n[0]) >> 8) + ((std::int64_t(kLight[1]) * n[1]) >> 8) +
                   ((std::int64_t(kLight[2]) * n[2]) >> 8);
  // Coarse normalising can leave vectors longer than 256, so d is clamped to keep alpha within 0
  // to 96.
  d = std::clamp<std::int64_t>(d, -256, 256);
  return std::uint8_t(48 - ((48 * d) >> 8));
}

void DemShader_t::ShadeBlock(const SlopeBlock_t& block) {
  if (!block.samples && block.columns != 0 && block.rows != 0) throw glo::Assert_t(__FILE__, __LINE__);
  if (!m_bitmap.HasPixels()) return;
  const int width = m_bitmap.GetWidth(), height = m_bitmap.GetHeight();
  for (std::uint32_t row = 0; row < block.rows; ++row) {
    for (std::uint32_t column = 0; column < block.columns; ++column) {
      const std::int32_t* sample = block.samples + 3 * (std::size_t(row) * block.columns + column);
      if (sample[0] == kMissing || sample[1] == kMissing) continue;
      const std::uint32_t alpha = Shade(sample[0], sample[1], block.spacing, m_zScale);
      // One sample covers a step-sized group of pixels. With origin 10, first column 64, column 3
      // and step 2, x0 is 10 + 67 * 2 = 144 and pixels 144 and 145 are filled. The origin may be
      // negative or the grid wider than the bitmap; the bounds tests below drop such pixels.
      const std::int64_t x0 = m_originX + std::int64_t(block.firstColumn + column) * m_stepX;
      const std::int64_t y0 = m_originY + std::int64_t(block.firstRow + row) * m_stepY;
      for (std::int64_t y = y0; y < y0 + m_stepY; ++y) {
        if (y < 0 || y >= height) continue;
        for (std::int64_t x = x0; x < x0 + m_stepX; ++x) {
          if (x < 0 || x >= width) continue;
          // The pixel's centre decides, so a pixel cut by the clip's edge is either shaded in full
          // or left clear.
          if (!m_everyPixel && m_clip && !m_clip->Contains(mat::PointF_t{float(x) + 0.5f, float(y) + 0.5f}))
            continue;
          m_bitmap.SetPixel(int(x), int(y), alpha << 24);
        }
      }
    }
  }
}

void DemShader_t::ShadeRect(const gdi::Rect_t& rect, const geo::Box_t& area, std::uint8_t resolution,
                            const DemMapChooser_t& chooser, const mat::Polygon_t* clip) {
  // A rectangle thinner than a whole pixel (its size truncated, as its
  // origin is) has no pixel of its own to shade.
  constexpr float kTiny = 1.1920929e-7f;  // 2^-23
  const float width = std::trunc(rect.width), height = std::trunc(rect.height);
  if (!(width > kTiny) || !(height > kTiny)) return;
  if (m_bitmap.HasPixels()) m_bitmap.Fill(0);
  if (clip) {
    m_clip = *clip;
    m_everyPixel = IsPlainRectangle(*clip);
  } else {
    m_clip.reset();
    m_everyPixel = true;
  }
  // ShadeBlock reads the origin, the clip and the vertical scale, so all of them are set before
  // the reader starts to deliver blocks.
  m_originX = std::int32_t(rect.x);
  m_originY = std::int32_t(rect.y);
  // Rounded up so that a partial step at the edge still gets a sample: a width of 255 at step 2
  // asks for 128 columns.
  const auto columns = std::uint32_t(std::ceil(rect.width / float(m_stepX)));
  const auto rows = std::uint32_t(std::ceil(rect.height / float(m_stepY)));
  m_zScale = ZScale(resolution);
  if (!m_reader) return;
  m_reader->ReadSlopeGrid(columns, rows, area, chooser, [this](const SlopeBlock_t& block) { ShadeBlock(block); });
}

void DemShader_t::ShadeMap(const ProjectorIntf_t& projector, const geo::Box_t& box) {
  if (!m_map || !m_map->IsOpen() || !m_map->HasElevationData() || box.IsEmpty()) return;
  const std::uint8_t resolution = m_map->GetResolution();
  const glo::AutoPtr_t<mat::Polygon_t> polygon = projector.ProjectBox(box);
  const mat::Polygon_t clip = *polygon & RectPolygon(projector.GetScreenRect());
  mat::Polygon_t bounded = *polygon;
  const mat::RectF_t b = bounded.GetBounds();
  const mpl::Map_t* own = m_map;
  const geo::Box_t bounds = own->GetBounds();
  // The rectangle is the whole projected box, even where it leaves the screen, so that the grid
  // matches the area in box; the clip limits what is drawn. The chooser offers the shader's own
  // map once for each tile that meets its bounds, then null.
  ShadeRect(gdi::Rect_t(b.x, b.y, b.width, b.height), box, resolution,
            [own, bounds](const geo::Box_t& tile, bool first) -> const mpl::Map_t* {
              return first && !bounds.Intersection(tile).IsEmpty() ? own : nullptr;
            },
            &clip);
}

void DemShader_t::ShadeAllMaps(const ProjectorIntf_t& projector) {
  if (!m_screenMaps) return;
  const std::vector<const mpl::Map_t*> maps = m_screenMaps->GetMapsOnScreen();
  if (maps.empty() || !maps.front()) return;
  // The first map in screen order sets the resolution for the whole picture, even if it is skipped
  // below for want of elevation data.
  const std::uint8_t resolution = maps.front()->GetResolution();
  // Map id to map, and the maps' coverage for the chooser and the clip.
  std::map<std::uint32_t, const mpl::Map_t*> table;
  std::vector<std::pair<std::uint32_t, geo::Box_t>> coverage;
  mat::Polygon_t region;
  for (const mpl::Map_t* map : maps) {
    if (!map || !map->IsOpen() || !map->HasElevationData()) continue;
    const geo::Box_t bounds = map->GetBounds();
    if (bounds.IsEmpty()) continue;
    region = region | *projector.ProjectBox(bounds);
    coverage.emplace_back(map->GetMapId(), bounds);
    table.emplace(map->GetMapId(), map);
  }
  const gdi::Rect_t& screen = projector.GetScreenRect();
  const mat::Polygon_t clip = RectPolygon(screen) & region;
  // For each tile the ids whose coverage holds its box, one per call.
  std::vector<std::uint32_t> candidates;
  std::size_t next = 0;
  // The first call for a tile collects the maps that hold it entirely, in screen order, and later
  // calls step through them. A tile inside maps 7 and 9 gets 7, then 9, then null; a tile that
  // only straddles the two gets null at once. The lambda refers to locals of this method, so it
  // must not be kept after ShadeRect returns.
  const DemMapChooser_t chooser = [&](const geo::Box_t& tile, bool first) -> const mpl::Map_t* {
    if (first) {
      candidates.clear();
      next = 0;
      for (const auto& [id, box] : coverage)
        if (!tile.IsEmpty() && box.Intersection(tile) == tile) candidates.push_back(id);
    }
    if (next >= candidates.size()) return nullptr;
    const auto found = table.find(candidates[next++]);
    if (found == table.end()) throw glo::Assert_t(__FILE__, __LINE__);
    return found->second;
  };
  ShadeRect(screen, projector.ScreenRectToBox(screen), resolution, chooser, &clip);
}

}  // namespace map
