/*
 * Fills the marine fields of found areas, lines and points from their extended records. The three
 * readers reset their output, decode the object's flag record and then store or follow the
 * references it holds, such as value 0 for the linked record. A failed read raises no error there,
 * so a search can go on. The map's lookups by area or line come later: they take a stored
 * reference and read its record again through the map's own context.
 */
#include "mpl/impl/MPL_ObjectRecords.h"

#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Exception.h"

namespace mpl {

namespace {

// A flag record of extended field 1: the flag word and the four values,
// each -1 when the record gives it no bytes.
struct FlagRecord_t {
  std::uint32_t flags = 0;
  std::int32_t values[4] = {-1, -1, -1, -1};
};

// Positions -1 and 0 both stand for no record, and a failed read gives the same result: flags 0
// and four values of -1. Callers test the values and need no status.
FlagRecord_t ReadFlagRecord(MDB_work_area_tag_type* ctx, std::int32_t position) {
  FlagRecord_t r;
  if (position == -1 || position == 0) return r;
  std::uint32_t out[5];
  if (MDB_ext_flag_record(ctx, position, out) != MDB_OK) return r;
  r.flags = out[0];
  const std::uint32_t f = out[0];
  // The two-bit widths lie three bits apart, from bit 1 up. Flags of 0x12 give widths 1, 1, 0, 0:
  // out[1] and out[2] are taken, while values 2 and 3 stay -1 whatever out holds for them.
  const std::uint32_t widths[4] = {(f >> 1) & 3, (f >> 4) & 3, (f >> 7) & 3, (f >> 10) & 3};
  for (int i = 0; i < 4; ++i)
    if (widths[i]) r.values[i] = static_cast<std::int32_t>(out[i + 1]);
  return r;
}

std::uint8_t LowByte(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t SecondByte(std::int32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }

}  // namespace

namespace impl {

void ReadAreaRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Area_t& area) {
  area.fillKind = 0;
  area.colourCode = 0;
  std::uint8_t fill = 0, colour = 0, third = 0;
  // The bytes go through locals, so a failed read leaves both fields at 0.
  if (poly.fields.kind == 0 && MDB_ext_area_triple(ctx, poly.fields.a, &fill, &colour, &third) == MDB_OK) {
    area.fillKind = fill;
    area.colourCode = colour;
  }
  const FlagRecord_t r = ReadFlagRecord(ctx, poly.fields.e);
  area.linkedRecord = r.values[0];
  area.clearance = r.values[2];
  area.value = Area_t::Value_t{};
  MDB_aux_info_type linked{};
  if (area.linkedRecord == -1 ||
      MDB_read_aux_info(ctx, static_cast<std::uint32_t>(area.linkedRecord), &linked) != MDB_OK)
    return;
  // Built aside and stored last, so the area gets either a complete value or the empty one. For
  // kinds other than 11 and 13 the second word stays 0.
  Area_t::Value_t value{linked.value_kind, linked.unit, static_cast<std::uint32_t>(linked.value), 0};
  // A record that ends before its second word gives the area no value.
  if ((value.kind == 11 || value.kind == 13) &&
      MDB_read_aux_word(ctx, static_cast<std::uint32_t>(area.linkedRecord), &value.second) != MDB_OK)
    return;
  area.value = value;
}

void ReadLineRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Line_t& line) {
  line.fillKind = 0;
  line.colourCode = line.patternCode = line.tickSide = line.styleKind = 0;
  line.secondColourCode = line.secondPatternCode = 0;
  line.detailKind = 0;
  line.detailIndex = -1;
  const FlagRecord_t r = ReadFlagRecord(ctx, poly.fields.e);
  line.linkedRecord = r.values[0];
  line.clearance = r.values[2];
  // Flags of 0x00250000 give style kind 5 and tick side 2.
  line.styleKind = static_cast<std::uint8_t>((r.flags >> 16) & 0x0F);
  line.tickSide = static_cast<std::uint8_t>((r.flags >> 20) & 3);
  if (r.values[1] != -1) {
    // One value carries both codes: 0x0312 gives colour 0x12 and pattern 0x03. The test for -1
    // keeps an absent value from being read as two codes of 0xFF.
    line.colourCode = LowByte(r.values[1]);
    line.patternCode = SecondByte(r.values[1]);
  }
  if (r.values[3] != -1) {
    line.secondColourCode = LowByte(r.values[3]);
    line.secondPatternCode = SecondByte(r.values[3]);
  }
  std::uint32_t flag = 0, value = 0;
  if (poly.fields.kind == 2 && poly.fields.b != -1 && poly.fields.b != 0 &&
      MDB_ext_byte_record(ctx, poly.fields.b, &flag, &value) == MDB_OK && (flag & 7) != 0) {
    // Stored together, so detailKind 0 goes with detailIndex -1.
    line.detailKind = static_cast<std::uint8_t>(flag & 7);
    line.detailIndex = static_cast<std::int32_t>(value);
  }
}

void ReadPointRecords(MDB_work_area_tag_type* ctx, const MDB_point_type& point, Point_t& out) {
  out.marine = Point_t::Marine_t{};
  out.detail = MDB_aux_info_type{};
  out.detailReference = 0xFFFFFFFFu;
  out.symbolCode.reset();
  // A point of another kind passes -1 and gets the empty record, so the fields below take their
  // defaults without a separate branch.
  const FlagRecord_t r = ReadFlagRecord(ctx, point.fields.kind == 4 ? point.fields.e : -1);
  out.recordKind = static_cast<std::uint8_t>((r.flags >> 16) & 0xFF);
  out.linkedRecord = r.values[0];
  out.clearance = r.values[2];
  if (r.values[3] != -1) out.symbolCode = static_cast<std::uint32_t>(r.values[3]);
  if (r.values[1] != -1) {
    // The reference is kept even if its record does not read; marine then stays at its defaults.
    out.detailReference = static_cast<std::uint32_t>(r.values[1]);
    if (MDB_read_aux_info(ctx, out.detailReference, &out.detail) == MDB_OK) {
      const MDB_aux_info_type& d = out.detail;
      // Kind 5 keeps its colour code where the others keep their unit.
      out.marine = Point_t::Marine_t{d.kind, d.kind == 5 ? d.colour_code : d.unit, d.value_kind, d.second_unit,
                                     d.value};
    }
  }
  std::int32_t value = -1;
  if (MDB_get_point_ext_value(ctx, &point, &value) != MDB_OK) value = -1;
  out.extendedValue = value;
}

}  // namespace impl

std::uint16_t Map_t::GetProductId() const { return GetMapInfo().second_flag_word; }

// Needs a line with a detail record: detailIndex is passed on unchecked, and -1 would become
// 0xFFFFFFFF. A failed read throws here, whereas the two lookups below return an empty result.
std::pair<std::uint16_t, std::uint32_t> Map_t::GetDepthRecord(const Line_t& line) const {
  MDB_aux_info_type record{};
  if (const int status = MDB_read_aux_info(GetMdbContext(), static_cast<std::uint32_t>(line.detailIndex), &record))
    throw MdbException_t(__FILE__, __LINE__, status);
  return {record.flags, static_cast<std::uint32_t>(record.value)};
}

std::optional<std::int32_t> Map_t::GetAreaColourClass(const Area_t& area) const {
  MDB_aux_info_type record{};
  if (area.linkedRecord == -1 ||
      MDB_read_aux_info(GetMdbContext(), static_cast<std::uint32_t>(area.linkedRecord), &record) != MDB_OK)
    return std::nullopt;
  return record.colour_code;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> Map_t::GetLinkedLineCodes(const Line_t& line) const {
  MDB_aux_info_type record{};
  if (line.linkedRecord == -1 ||
      MDB_read_aux_info(GetMdbContext(), static_cast<std::uint32_t>(line.linkedRecord), &record) != MDB_OK)
    return std::nullopt;
  return std::make_pair(record.colour_code, record.pattern);
}

}  // namespace mpl
