// Tide stations of the simplified harmonic method: the point links to a
// station record of the marine data, whose tables the library reads
// through the map.

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"

namespace mpl {

// The subtype check stands first: a point of another subtype is no
// station of this kind.
SimplifiedTideStation_t::SimplifiedTideStation_t(const Map_t& map, const Point_t& point,
                                                 const ExtendedPointInfo_t& info, const std::wstring& name,
                                                 std::uint8_t flag)
    : TideCurrentStation_t(map, point, info, name, flag) {
  glo::Assert(point.subtype == 2, __FILE__, 28);
  CheckMarineFile(__FILE__, 29);
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  std::int32_t reference = -1;
  ThrowOnMdbError(MDB_tide_read_link(ctx, &m_info.station, &reference), __FILE__, 41, 0, m_map.GetMapId());
  ThrowOnMdbError(MDB_tide_read_station(ctx, reference, &m_record), __FILE__, 49, 0, m_map.GetMapId());
  shm_block_from_station(m_record, ctx, &m_block);
  m_tide.kind = tide_kind_simplified;
  m_tide.method = &m_block;
}

double SimplifiedTideStation_t::GetStandardTimeOffset() const { return m_record.time_zone * 60.0; }

void SimplifiedTideStation_t::PredictTides(const glo::Time_t& start, int days, int samplesPerHour,
                                           TideEvents_t& events, TideSamples_t& samples) const {
  CalculateTides(start, days, samplesPerHour, GetStandardTimeOffset(), *this, m_tide, events, samples);
}

}  // namespace mpl
