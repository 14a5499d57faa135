/*
 * Turns a product's custom type records into the style structs the renderers draw. Each getter
 * gives nullopt when the types are null or not loaded, or when the type has no record, so an empty
 * result means that there is no custom look.
 */
#include "map/render/MAP_CustomStyles.h"

#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_CustomDrawTypes.h"

namespace map {

std::optional<CustomAreaStyle_t> ProductCustomStyles_t::GetArea(std::uint16_t type, std::uint8_t subtype) const {
  if (!m_types || !m_types->IsLoaded()) return std::nullopt;
  MDB_typ_area_info_type element{};
  if (!m_types->GetAreaType(type, subtype, element)) return std::nullopt;
  CustomAreaStyle_t style;
  style.flags = element.flags;
  style.colour = element.day[0];
  if (style.IsPattern()) mpl::GetAreaPattern(element, style.pattern);
  return style;
}

std::optional<CustomLineStyle_t> ProductCustomStyles_t::GetLine(std::uint16_t type, std::uint8_t subtype) const {
  if (!m_types || !m_types->IsLoaded()) return std::nullopt;
  MDB_typ_line_info_type element{};
  if (!m_types->GetLineType(type, subtype, element)) return std::nullopt;
  CustomLineStyle_t style;
  style.lineColour = element.day[0];
  style.borderColour = element.day[1];
  // The row count is set only when GetLinePattern reports a pattern, so that 0 rows keeps meaning
  // a line without one.
  if (mpl::GetLinePattern(element, style.pattern)) style.bitmapRows = element.pattern_height;
  return style;
}

std::optional<CustomPointStyle_t> ProductCustomStyles_t::GetPoint(std::uint16_t type, std::uint8_t subtype) const {
  if (!m_types || !m_types->IsLoaded()) return std::nullopt;
  glo::Optional_t<MDB_typ_cpnt_info_type> element;
  m_types->GetPointType(type, subtype, element);
  if (!element.IsSet()) return std::nullopt;
  // Only the record's existence is passed on; the style keeps its default label.
  return CustomPointStyle_t{};
}

}  // namespace map
