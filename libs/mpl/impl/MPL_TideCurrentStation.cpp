// What every tide and current station shares: the map copy, name, position
// and notes, the kind, and the data blocks' common fields.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <typeinfo>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "mpl/impl/MPL_TideRecords.h"

namespace mpl {

namespace impl {

namespace {

// Tenths of a degree as a binary angle of a whole turn.
std::uint32_t TenthsToTurn(std::int64_t tenths) {
  // A whole turn is 3600 tenths and maps to 2^32. Taking off the floor brings negative angles into
  // range: 900 gives 0x40000000, and -900 gives three quarters of a turn, 0xC0000000. Both 0 and
  // 3600 give 0.
  double turns = static_cast<double>(tenths) / 3600.0;
  turns -= std::floor(turns);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(turns * 4294967296.0)) & 0xFFFFFFFFu);
}

}  // namespace

tide_constituent_record ToLibraryConstituent(const MDB_tide_constituent_type& c) {
  tide_constituent_record r{};
  r.phase = TenthsToTurn(c.phase);
  r.index = c.number;
  // The low 20 bits are dropped before the multiplication: 0x00500000 and 0x005FFFFF both give 50.
  r.amplitude = (c.amplitude >> 20) * 10;
  r.minor = (c.amplitude2 >> 20) * 10;
  r.inclination = TenthsToTurn(c.correction);
  return r;
}

// The target fields are told apart by position alone, so the order here must stay as it is. The
// level is the one value that is scaled, by ten.
tide_datum_record ToLibraryDatum(const MDB_tide_ref_info_type& reference) {
  tide_datum_record d{};
  d.field[0] = reference.reference;
  d.field[1] = reference.time_zone;
  d.field[2] = reference.level * 10;
  d.field[3] = reference.header_size;
  d.field[4] = static_cast<std::int32_t>(reference.stream_flag);
  d.field[5] = static_cast<std::int32_t>(reference.default_amplitude2);
  return d;
}

tide_subordinate_record ToLibraryCorrections(const MDB_tide_point_type& s) {
  tide_subordinate_record r{};
  // In the tide record's pairs, element 0 belongs to low water and element 1 to high water.
  r.low_time = s.time_offset[0];
  r.high_time = s.time_offset[1];
  r.low_ratio = s.height_factor[0];
  r.high_ratio = s.height_factor[1];
  r.low_diff = s.height_offset[0];
  r.high_diff = s.height_offset[1];
  return r;
}

current_correction_record ToLibraryCorrections(const MDB_current_point_type& s) {
  current_correction_record r{};
  r.kind = s.kind;
  // Ebb comes before flood in these arrays, and the two slack times follow in the same order.
  r.ebb_time = s.time_offset[0];
  r.flood_time = s.time_offset[1];
  r.slack_ebb_time = s.time_offset[2];
  r.slack_flood_time = s.time_offset[3];
  r.ebb_ratio = s.factor[0];
  r.flood_ratio = s.factor[1];
  r.ebb_direction = s.direction[0];
  r.flood_direction = s.direction[1];
  return r;
}

void FillStreamBlock(const MDB_tidal_stream_type& record, stream_block_type* block) {
  for (int i = 0; i < 13; ++i) {
    // The table's first two rows are directions and the last two are rates, with 13 columns in
    // each.
    block->direction[0][i] = static_cast<std::uint16_t>(record.table[0][i]);
    block->direction[1][i] = static_cast<std::uint16_t>(record.table[1][i]);
    block->rate[0][i] = static_cast<std::uint16_t>(record.table[2][i]);
    block->rate[1][i] = static_cast<std::uint16_t>(record.table[3][i]);
  }
  for (int i = 0; i < 4; ++i) block->level[i] = record.level[i];
  // Either of the two low flag bits selects kind 1: flags of 1, 2 or 3 give 1, while 0 and 4 give
  // 0. The tidal stream constructor loads its reference port by this result.
  block->reference_kind = (record.flags & 3) != 0 ? 1 : 0;
}

}  // namespace impl

namespace {

bool OneOf(std::uint8_t subtype, std::initializer_list<std::uint8_t> subtypes) {
  for (std::uint8_t s : subtypes)
    if (s == subtype) return true;
  return false;
}

}  // namespace

// Sorts the point into tide or current by its subtype and fills the common fields of the matching
// data block. Derived constructors run afterwards and can rely on this; they add the records and
// pointers of their own method.
TideCurrentStation_t::TideCurrentStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                                           const std::wstring& name, std::uint8_t flag)
    : m_map(map), m_name(name), m_position(point.position.GetLatitude(), point.position.GetLongitude()),
      m_subtype(point.subtype), m_info(info) {
  glo::Assert(point.type == 29, __FILE__, 28);
  m_isCurrent = OneOf(point.subtype, {4, 5, 7, 8, 29});
  m_isTide = OneOf(point.subtype, {0, 1, 2, 3, 6});
  // The two lists share no subtype, so this fails just for one that is in neither, such as 9.
  glo::Assert(m_isCurrent != m_isTide, __FILE__, 41);
  if (m_isTide) {
    m_tide.reserved = 0;
    // Subtype 1 forces the series flag to 1; other tide stations take the caller's flag. Among
    // currents, subtype 5 does the same and subtype 8 has it set to 0.
    m_tide.series_flag = point.subtype == 1 ? 1 : flag;
    if (info.notesLabel != -1) m_notesLabel = static_cast<std::uint32_t>(info.notesLabel);
  } else if (m_isCurrent) {
    if (point.subtype == 8) {
      m_current.kind = current_kind_rotary;
      m_current.series_flag = 0;
    } else {
      // A placeholder until the derived constructor sets its own kind, as the tidal stream does.
      // Subtype 8 gets its kind above, and the rotary constructor checks it.
      m_current.kind = 0;
      m_current.series_flag = point.subtype == 5 ? 1 : flag;
    }
    m_current.latitude = m_position.GetLatitude();
  } else {
    throw glo::Assert_t(__FILE__, 95);
  }
}

// Has to pass before station records are read from the map's marine file. The caller's file and
// line are handed in, so a failure is reported at the place that needed the file.
void TideCurrentStation_t::CheckMarineFile(const char* sourceFile, unsigned line) const {
  glo::Assert(MDB_file_is_open(m_map.GetMdbContext()->lbl.file) != 0, sourceFile, line);
}

// The default for stations that do not predict tides: a derived class overrides the prediction it
// supports, and a call for the other kind ends in an assertion.
void TideCurrentStation_t::PredictTides(const glo::Time_t&, int, int, TideEvents_t&, TideSamples_t&) const {
  throw glo::Assert_t(__FILE__, 64);
}

void TideCurrentStation_t::PredictCurrents(const glo::Time_t&, int, int, CurrentSamples_t&, CurrentEvents_t&) const {
  throw glo::Assert_t(__FILE__, 78);
}

// Compares name, position and the tide or current kind; the subtype and the map are not looked at.
// A station of an unrelated class gives false.
bool TideCurrentStation_t::Differs(const TideCurrentStationIntf_t& other) const {
  const auto* station = dynamic_cast<const TideCurrentStation_t*>(&other);
  if (station == nullptr) return false;
  return !(m_name == station->m_name && m_position == station->m_position && m_isTide == station->m_isTide &&
           m_isCurrent == station->m_isCurrent);
}

// Appends to m_constituents without clearing it, so it expects an empty list. The work record
// carries the reading position from one call to the next.
void HarmonicBase_t::LoadConstituents(const MDB_tide_ref_info_type& reference, const char* sourceFile,
                                      unsigned firstLine, unsigned firstCheckLine, unsigned nextCheckLine) {
  CheckMarineFile(sourceFile, firstLine);
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  MDB_tide_constituent_ws_type work{};
  int status = MDB_tide_first_constituent(ctx, &reference, &work);
  ThrowOnMdbError(status, sourceFile, firstCheckLine, 1, m_map.GetMapId());
  // A status other than MDB_OK that ThrowOnMdbError lets through ends the loop quietly. If that
  // happens on the first read, the list stays empty.
  while (status == MDB_OK) {
    // No list names more constituents than the library can take.
    if (m_constituents.size() >= tide_max_constituents)
      ThrowOnMdbError(MDB_FAIL, sourceFile, nextCheckLine, 0, m_map.GetMapId());
    m_constituents.push_back(impl::ToLibraryConstituent(work.constituent));
    // A negative position marks the last constituent, which has already been added at this point.
    if (work.position < 0) break;
    status = MDB_tide_next_constituent(ctx, &work);
    ThrowOnMdbError(status, sourceFile, nextCheckLine, 1, m_map.GetMapId());
  }
}

}  // namespace mpl
