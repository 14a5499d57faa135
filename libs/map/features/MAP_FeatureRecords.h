#pragma once
// What the map renderers read of a map feature besides its search record,
// and the label and icon records they build from both.
//
// The access layer's search records carry type, subtype, label, bounds and
// geometry, and the marine fields an object's extended fields give: an
// area's fill kind and colour code, a line's style, codes and detail
// record, a point's record kind, linked record and detail record. The
// renderers ask a FeatureRecordsIntf_t for what they draw from;
// MapFeatureRecords_t answers from the map, reading the linked and depth
// records the search records name. A map without such fields draws with
// its categories.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "map/features/MAP_LabelSource.h"
#include "map/features/MAP_PointIconFacts.h"

namespace mpl {
class Map_t;
struct Area_t;
struct Line_t;
struct Point_t;
}  // namespace mpl

namespace map {

struct AreaRecord_t {
  // 5: filled with the map colour of the colour code.
  std::uint8_t fillKind = 0;
  std::uint8_t colourCode = 0;
  // The marine colour class the area's linked record gives, if any.
  std::optional<std::int32_t> colourClass;
};

struct LineRecord_t {
  // 4: the line carries colour code, pattern code and tick side itself;
  // 6: it carries a second colour code and pattern code.
  std::uint8_t styleKind = 0;
  std::uint8_t colourCode = 0;
  std::uint8_t patternCode = 0;
  // 0 none, 1 right, 2 left, 3 both.
  std::uint8_t tickSide = 0;
  std::uint8_t secondColourCode = 0;
  std::uint8_t secondPatternCode = 0;
  // The linked record's colour and pattern codes, when the line has one.
  struct Linked_t {
    std::uint8_t colourCode = 0;
    std::uint8_t patternCode = 0;
  };
  std::optional<Linked_t> linked;
  std::optional<LabelDepthRecord_t> depth;
  // The colour code and pattern code together.
  std::uint16_t StyleWord() const { return std::uint16_t(colourCode | (std::uint16_t(patternCode) << 8)); }
};

struct PointRecord_t {
  // 4 with a linked record: a marine navaid point.
  std::uint8_t recordKind = 0;
  std::int32_t linkedRecord = -1;
  // The detail record: its kind (0 none; 15 a directional light), flag
  // byte, shape byte, flag word, pattern and colour code bytes, and the
  // bearing in semicircles (2^31 per 180 degrees).
  struct Detail_t {
    std::uint8_t kind = 0;
    std::uint8_t flag = 0;
    std::uint8_t shape = 0;
    std::uint16_t flags = 0;
    std::uint8_t patternCode = 0;
    std::uint8_t colourCode = 0;
    std::int32_t bearing = 0;
  } detail;
  // The navaid record of a linked record: pattern, colour and topmark codes.
  struct Navaid_t {
    std::uint8_t patternCode = 0;
    std::uint8_t colourCode = 0;
    std::optional<std::uint8_t> topmark;
  };
  std::optional<Navaid_t> navaid;
  std::optional<std::uint32_t> symbolCode;
  std::int32_t extendedValue = -1;

  bool HasLinkedRecord() const { return recordKind == 4 && linkedRecord != -1; }
};

class FeatureRecordsIntf_t {
 public:
  virtual ~FeatureRecordsIntf_t() = default;
  virtual AreaRecord_t ReadArea(const mpl::Map_t& map, const mpl::Area_t& area) const = 0;
  virtual LineRecord_t ReadLine(const mpl::Map_t& map, const mpl::Line_t& line) const = 0;
  virtual PointRecord_t ReadPoint(const mpl::Map_t& map, const mpl::Point_t& point) const = 0;
  // The map's 16-bit product code (29 and 31 are the special marine forms).
  virtual std::uint16_t GetProductCode(const mpl::Map_t& map) const = 0;
};

// The records as the map holds them.
class MapFeatureRecords_t : public FeatureRecordsIntf_t {
 public:
  static const MapFeatureRecords_t& Instance();
  AreaRecord_t ReadArea(const mpl::Map_t& map, const mpl::Area_t& area) const override;
  LineRecord_t ReadLine(const mpl::Map_t& map, const mpl::Line_t& line) const override;
  PointRecord_t ReadPoint(const mpl::Map_t& map, const mpl::Point_t& point) const override;
  std::uint16_t GetProductCode(const mpl::Map_t& map) const override;
};

// The icon facts of a point of the map.
PointIconFacts_t MakePointIconFacts(const mpl::Map_t& map, const mpl::Point_t& point, const PointRecord_t& record,
                                    std::uint16_t productCode);
// The label records of features of a map. A point without label of its own
// takes its information index as label id.
LabelPoint_t MakeLabelPoint(const mpl::Point_t& point);
LabelLine_t MakeLabelLine(const mpl::Line_t& line, const LineRecord_t& record);
LabelArea_t MakeLabelArea(const mpl::Area_t& area);

// The label texts of one open map, for the label builders. Point texts are
// read through the map's point record when one is given (the engine needs
// its record to resolve a label it reads from the point's information).
class MapLabelSource_t : public LabelMapIntf_t {
 public:
  explicit MapLabelSource_t(const mpl::Map_t& map, const mpl::Point_t* point = nullptr);
  std::wstring GetLabelText(std::uint32_t labelId, std::uint32_t textOptions) override;
  std::pair<std::wstring, std::uint32_t> GetPointLabel(const LabelPoint_t& point, std::uint32_t textOptions) override;
  std::pair<std::wstring, std::uint32_t> GetLineLabel(const LabelLine_t& line, std::uint32_t textOptions) override;
  // The locale of the map's code page.
  unsigned GetLocale() const override;

 private:
  const mpl::Map_t& m_map;
  const mpl::Point_t* m_point;
};

}  // namespace map
