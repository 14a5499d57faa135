#pragma once
// What the label builders read of a map and its features. The builders
// read these fields and ask these questions only; the feature renderers
// fill the records from the map's point, line and area records and answer
// the questions over the open map (MakeLabelPoint and MapLabelSource_t,
// MAP_FeatureRecords.h).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "geo/GEO_Position.h"

namespace map {

// A point's detail record: its kind, a unit-or-colour byte, a value-kind
// byte, a second unit byte and a signed value.
struct LabelPointDetail_t {
  std::uint8_t kind = 0;
  std::uint8_t unitOrColour = 0;
  std::uint8_t valueKind = 0;
  std::uint8_t secondUnit = 0;
  std::int32_t value = 0;
};

struct LabelPoint_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint32_t labelId = 0;
  geo::Position_t position;
  LabelPointDetail_t detail;
};

// A line's depth record: bits 1 and 2 of the flags are its unit code.
struct LabelDepthRecord_t {
  std::uint16_t flags = 0;
  std::uint32_t value = 0;
};

struct LabelLine_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint32_t labelId = 0;
  std::optional<LabelDepthRecord_t> depth;
};

struct LabelArea_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint32_t labelId = 0;
};

// The label part of a custom draw-type definition, when it has one: its
// flags word and its label colour (transparency in the high byte).
struct CustomLabelStyle_t {
  bool hasLabelInfo = false;
  std::uint32_t flags = 0;
  std::uint32_t labelColour = 0xFF000000u;
};

// The label texts of one map.
class LabelMapIntf_t {
 public:
  virtual ~LabelMapIntf_t() = default;
  virtual std::wstring GetLabelText(std::uint32_t labelId, std::uint32_t textOptions) = 0;
  // The point's text and its label id.
  virtual std::pair<std::wstring, std::uint32_t> GetPointLabel(const LabelPoint_t& point, std::uint32_t textOptions) = 0;
  // The line's text and its label id.
  virtual std::pair<std::wstring, std::uint32_t> GetLineLabel(const LabelLine_t& line, std::uint32_t textOptions) = 0;
  virtual unsigned GetLocale() const = 0;
};

}  // namespace map
