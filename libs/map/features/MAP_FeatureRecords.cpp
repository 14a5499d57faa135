/*
 * Copies what the renderers need from the map's search records into plain records, following
 * linked and depth records where there are any. ReadLine and ReadPoint come first, because
 * MakeLabelLine and MakePointIconFacts build on what they return. The label records carry a label
 * id, with 0 for none, and MapLabelSource_t later turns that id into text from the same map.
 */
#include "map/features/MAP_FeatureRecords.h"

#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace map {

const MapFeatureRecords_t& MapFeatureRecords_t::Instance() {
  // One constant instance without data of its own serves all callers; the map is passed to each
  // read.
  static const MapFeatureRecords_t records;
  return records;
}

AreaRecord_t MapFeatureRecords_t::ReadArea(const mpl::Map_t& map, const mpl::Area_t& area) const {
  AreaRecord_t record;
  record.fillKind = area.fillKind;
  record.colourCode = area.colourCode;
  // Whatever this lookup throws passes to the caller, unlike the depth read in ReadLine.
  record.colourClass = map.GetAreaColourClass(area);
  return record;
}

LineRecord_t MapFeatureRecords_t::ReadLine(const mpl::Map_t& map, const mpl::Line_t& line) const {
  LineRecord_t record;
  record.styleKind = line.styleKind;
  record.colourCode = line.colourCode;
  record.patternCode = line.patternCode;
  record.tickSide = line.tickSide;
  record.secondColourCode = line.secondColourCode;
  record.secondPatternCode = line.secondPatternCode;
  // The pair holds the colour code first and the pattern code second; without a linked record the
  // optional stays empty.
  if (const auto codes = map.GetLinkedLineCodes(line)) record.linked = LineRecord_t::Linked_t{codes->first, codes->second};
  if (map.HasDepthRecord(line)) {
    // A depth record that does not read leaves the line without a depth
    // label; the line itself still draws.
    try {
      const auto [flags, value] = map.GetDepthRecord(line);
      // Set only once the read has returned, so a throw leaves the optional empty and
      // MakeLabelLine passes on that absence.
      record.depth = LabelDepthRecord_t{flags, value};
    } catch (const mpl::MdbException_t&) {
    }
  }
  return record;
}

PointRecord_t MapFeatureRecords_t::ReadPoint(const mpl::Map_t& map, const mpl::Point_t& point) const {
  PointRecord_t record;
  record.recordKind = point.recordKind;
  record.linkedRecord = point.linkedRecord;
  // The detail fields are copied whether or not the point has a linked record.
  const MDB_aux_info_type& d = point.detail;
  record.detail.kind = d.kind;
  record.detail.flag = d.flag;
  record.detail.shape = d.shape;
  record.detail.flags = d.flags;
  record.detail.patternCode = d.pattern;
  record.detail.colourCode = d.colour_code;
  record.detail.bearing = d.value;
  if (point.HasLinkedRecord()) {
    // Only the navaid record's codes are wanted here, not its lights. One
    // that does not read is no navaid: the point draws by its category.
    MDB_aux_info_type navaid{};
    // This call reports failure by its status, not by an exception, so the result must be compared
    // with MDB_OK before the codes are used.
    if (MDB_read_aux_info(map.GetMdbContext(), std::uint32_t(point.linkedRecord), &navaid) == MDB_OK) {
      PointRecord_t::Navaid_t codes{navaid.pattern, navaid.colour_code, std::nullopt};
      // A topmark of 0 means none and is left unset, so readers test for presence and not for a
      // value.
      if (navaid.topmark != 0) codes.topmark = navaid.topmark;
      record.navaid = codes;
    }
  }
  record.symbolCode = point.symbolCode;
  record.extendedValue = point.extendedValue;
  return record;
}

std::uint16_t MapFeatureRecords_t::GetProductCode(const mpl::Map_t& map) const { return map.GetProductId(); }

PointIconFacts_t MakePointIconFacts(const mpl::Map_t& map, const mpl::Point_t& point, const PointRecord_t& record,
                                    std::uint16_t productCode) {
  PointIconFacts_t facts;
  // The names cross here: productId takes the product key, while the map's product id is what
  // GetProductCode returns and belongs in the productCode argument.
  facts.productId = map.GetProductKey();
  facts.productCode = productCode;
  facts.type = point.type;
  facts.subtype = point.subtype;
  facts.recordKind = record.recordKind;
  // Both tests are needed: a point can name a linked record that did not read, and then no navaid
  // codes are filled in. The topmark is not carried over.
  if (record.HasLinkedRecord() && record.navaid)
    facts.navaid = NavaidCodes_t{std::uint32_t(record.linkedRecord), record.navaid->patternCode,
                                 record.navaid->colourCode};
  facts.detailKind = record.detail.kind;
  facts.detailPatternCode = record.detail.patternCode;
  facts.detailColourCode = record.detail.colourCode;
  facts.detailFlags = record.detail.flags;
  facts.detailShape = record.detail.shape;
  facts.symbolCode = record.symbolCode;
  facts.extendedValue = record.extendedValue;
  return facts;
}

LabelPoint_t MakeLabelPoint(const mpl::Point_t& point) {
  LabelPoint_t label;
  label.type = point.type;
  label.subtype = point.subtype;
  // Zero and negative values both count as absent. Label 0 with info 52 gives id 52; with neither
  // above zero the id stays 0, which GetPointLabel treats as no label.
  if (point.label > 0)
    label.labelId = std::uint32_t(point.label);
  else if (point.info > 0)
    label.labelId = std::uint32_t(point.info);
  label.position = point.position;
  // These come from the point's marine fields, not from the detail record that ReadPoint copies.
  label.detail.kind = point.marine.kind;
  label.detail.unitOrColour = point.marine.unit;
  label.detail.valueKind = point.marine.valueKind;
  label.detail.secondUnit = point.marine.secondUnit;
  label.detail.value = point.marine.value;
  return label;
}

LabelLine_t MakeLabelLine(const mpl::Line_t& line, const LineRecord_t& record) {
  LabelLine_t label;
  label.type = line.type;
  label.subtype = line.subtype;
  label.labelId = line.label;
  // The record must come from ReadLine for this same line, since nothing is read from the map
  // here.
  label.depth = record.depth;
  return label;
}

LabelArea_t MakeLabelArea(const mpl::Area_t& area) {
  LabelArea_t label;
  label.type = area.type;
  label.subtype = area.subtype;
  label.labelId = area.label;
  return label;
}

// Keeps a reference and a plain pointer, so the map and the point must outlive this object.
MapLabelSource_t::MapLabelSource_t(const mpl::Map_t& map, const mpl::Point_t* point) : m_map(map), m_point(point) {}

std::wstring MapLabelSource_t::GetLabelText(std::uint32_t labelId, std::uint32_t textOptions) {
  return m_map.GetLabelText(labelId, textOptions);
}

std::pair<std::wstring, std::uint32_t> MapLabelSource_t::GetPointLabel(const LabelPoint_t& point,
                                                                        std::uint32_t textOptions) {
  // Type and subtype alone are compared, so build the source with the very point the label record
  // was made from. The text then comes from the held point, the id from the label record.
  if (m_point && m_point->type == point.type && m_point->subtype == point.subtype)
    return {m_map.GetPointLabel(*m_point, textOptions), point.labelId};
  // With no held point to read through, id 0 gives empty text without asking the map.
  if (point.labelId == 0) return {std::wstring(), 0};
  return {m_map.GetLabelText(point.labelId, textOptions), point.labelId};
}

std::pair<std::wstring, std::uint32_t> MapLabelSource_t::GetLineLabel(const LabelLine_t& line,
                                                                       std::uint32_t textOptions) {
  if (line.labelId == 0) return {std::wstring(), 0};
  return {m_map.GetLabelText(line.labelId, textOptions), line.labelId};
}

unsigned MapLabelSource_t::GetLocale() const { return mpl::CodePageToLocale(m_map.GetCodePage()); }

}  // namespace map
