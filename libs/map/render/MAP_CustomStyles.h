#pragma once
// The looks a product's custom draw types give area, line and point types,
// in the form the map renderers draw them. ProductCustomStyles_t reads them
// from the access layer's custom draw types of a family; what the engine's
// type records do not hold (line widths, label fonts and colours) keeps
// the least value that draws: a line of its colour 1 pixel wide, no border,
// no label information.

#include <cstdint>
#include <optional>
#include <vector>

#include "map/features/MAP_LabelSource.h"

namespace mpl {
class CustomDrawTypes_t;
}

namespace map {

struct CustomAreaStyle_t {
  // Low two bits 2: filled with the 32 x 32 pattern.
  std::uint8_t flags = 0;
  // Transparency in the high byte over RGB, as every custom colour.
  std::uint32_t colour = 0;
  // 1024 pixels, transparency in the high byte, when the flags ask for it.
  std::vector<std::uint32_t> pattern;
  CustomLabelStyle_t label;
  bool IsPattern() const { return (flags & 3u) == 2u; }
};

struct CustomLineStyle_t {
  std::uint32_t lineColour = 0;
  std::uint32_t borderColour = 0;
  float lineWidth = 1.0f;
  float borderWidth = 0.0f;
  // Rows of the 32-pixel-wide pattern; 0 without one.
  std::uint8_t bitmapRows = 0;
  std::vector<std::uint32_t> pattern;
  CustomLabelStyle_t label;
};

struct CustomPointStyle_t {
  CustomLabelStyle_t label;
};

class CustomStylesIntf_t {
 public:
  virtual ~CustomStylesIntf_t() = default;
  virtual std::optional<CustomAreaStyle_t> GetArea(std::uint16_t type, std::uint8_t subtype) const = 0;
  virtual std::optional<CustomLineStyle_t> GetLine(std::uint16_t type, std::uint8_t subtype) const = 0;
  virtual std::optional<CustomPointStyle_t> GetPoint(std::uint16_t type, std::uint8_t subtype) const = 0;
};

class ProductCustomStyles_t : public CustomStylesIntf_t {
 public:
  // Not owned; null answers nothing.
  explicit ProductCustomStyles_t(const mpl::CustomDrawTypes_t* types) : m_types(types) {}
  std::optional<CustomAreaStyle_t> GetArea(std::uint16_t type, std::uint8_t subtype) const override;
  std::optional<CustomLineStyle_t> GetLine(std::uint16_t type, std::uint8_t subtype) const override;
  std::optional<CustomPointStyle_t> GetPoint(std::uint16_t type, std::uint8_t subtype) const override;

 private:
  const mpl::CustomDrawTypes_t* m_types;
};

}  // namespace map
