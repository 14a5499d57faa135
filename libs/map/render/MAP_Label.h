#pragma once
// A label the map renderers offer: the names of areas, roads and points,
// contour and depth values and road shields travel as these value records,
// are ranked and placed by the labelers and drawn by the label renderer.
// A text may wait for its format (mixed case, elevation, depth) until it is
// first asked for, so labels that are dropped never pay for it.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Locale.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_LabelSource.h"

namespace bin {
class istream;
class ostream;
}  // namespace bin
namespace thr {
class Stack_t;
}

namespace map {

class ImageList_t;

// The icon a point is drawn with: its list and its index there.
struct IconChoice_t {
  const ImageList_t* list = nullptr;
  std::int32_t index = 0;
};

class Label_t {
 public:
  enum Class_t : std::int32_t { kAreaLabel = 0, kLineLabel = 1, kPointLabel = 2 };
  enum TextFormat_t : std::int32_t { kFinal = 0, kMixedCase = 1, kElevation = 2, kDepth = 3 };
  static constexpr std::int32_t kTextKind = 1;

  Label_t();
  Label_t(const Label_t&) = default;
  Label_t& operator=(const Label_t&) = default;

  // An area's name (class 0).
  Label_t(std::int32_t sizeCode, const glo::Optional_t<gdi::Color_t>& colour, std::uint32_t labelId,
          std::uint32_t category, LabelMapIntf_t& map, const geo::Position_t& position, std::uint32_t priority);
  // A line's name, contour value or road shield (class 1) along the screen
  // segment (x0, y0) to (x1, y1).
  Label_t(std::int32_t sizeCode, const glo::Optional_t<gdi::Color_t>& colour, std::uint32_t labelId,
          std::uint32_t category, const geo::Position_t& position, const gdi::Point_t& from, const gdi::Point_t& to,
          std::uint32_t priority, const std::wstring& text, unsigned locale);
  // A point's name or value (class 2), beside its icon.
  Label_t(std::int32_t sizeCode, const glo::Optional_t<gdi::Color_t>& colour, const LabelPoint_t& point,
          const IconChoice_t& icon, LabelMapIntf_t& map, const geo::Position_t& position, std::uint32_t priority);

  // The final text: a pending format is applied once and cleared. A format
  // outside 0 to 3 is glo::Assert_t.
  const std::wstring& GetText();

  bool IsLineLabel() const { return labelClass == kLineLabel && kind == kTextKind; }
  bool IsSameLabel(const Label_t& other) const;
  // The label order: whether this label ranks before the other.
  bool RanksBefore(const Label_t& other) const;

  // Stores the final text in the stream's text code page.
  void Write(bin::ostream& stream);
  // Fills the record from the stream; a stream that runs out (a text without
  // its zero byte too), a latitude beyond a pole, a font kind above 16 or an
  // angle that is not finite leaves the stream failed and the record unusable.
  void Read(bin::istream& stream);
  void Push(thr::Stack_t& stack);
  // Too few bytes on the stack raise the stack's exception.
  void Pop(thr::Stack_t& stack);

  std::int32_t kind = kTextKind;
  std::uint32_t id = 0;
  geo::Position_t position;
  std::int32_t sizeCode = 0;
  std::int32_t fontKind = 0;
  std::uint32_t priority = 0;
  std::wstring text;
  std::int32_t textFormat = kFinal;
  gdi::Color_t colour{0xFF000000u};
  glo::Locale_t locale;
  std::int32_t labelClass = kAreaLabel;
  float angle = 0.0f;
  std::int32_t xOffset = 0;
  std::int32_t horizontalAlignment = 2;
  std::int32_t verticalAlignment = 0;
};

// The priority tables by feature category (points 0 to 38, areas and lines
// 0 to 39); categories beyond a table give 0.
std::uint32_t PointLabelPriority(std::uint32_t category);
std::uint32_t AreaLabelPriority(std::uint32_t category);
std::uint32_t LineLabelPriority(std::uint32_t category);

}  // namespace map
