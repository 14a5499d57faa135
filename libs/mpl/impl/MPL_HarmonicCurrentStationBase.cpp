// Harmonic current stations: the station point's record, its reference
// station's record (read with the stream fields) and its constituents.

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "mpl/impl/MPL_TideRecords.h"

namespace mpl {

// Builds a current station from a map point in a chain of reads: the point's own record names a
// reference station, whose header leads to the constituents. The results are converted to the tide
// library's form and tied together in m_current, which PredictCurrents later hands to the
// calculation. A failed engine read throws, so no half-loaded station comes into being.
HarmonicCurrentStationBase_t::HarmonicCurrentStationBase_t(const Map_t& map, const Point_t& point,
                                                           const ExtendedPointInfo_t& info, const std::wstring& name,
                                                           std::uint8_t flag)
    : HarmonicBase_t(map, point, info, name, flag) {
  glo::Assert(point.subtype == 4 || point.subtype == 5 || point.subtype == 8 || point.subtype == 29, __FILE__, 28);
  CheckMarineFile(__FILE__, 30);
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  ThrowOnMdbError(MDB_current_read_point(ctx, &m_info.station, &m_station), __FILE__, 41, 0, m_map.GetMapId());
  // The header read takes the reference number from this field, so it must be set first.
  m_reference.reference = m_station.reference;
  ThrowOnMdbError(MDB_tide_read_stream_header(ctx, &m_reference), __FILE__, 60, 0, m_map.GetMapId());
  LoadConstituents(m_reference, __FILE__, 128, 135, 160);
  m_corrections = impl::ToLibraryCorrections(m_station);
  m_datum = impl::ToLibraryDatum(m_reference);
  // These pointers refer to the object's own members, which must stay in place while m_current is
  // used.
  m_current.method = &m_corrections;
  m_current.datum = &m_datum;
  m_current.count = static_cast<std::uint16_t>(m_constituents.size());
  m_current.constituents = m_constituents.empty() ? nullptr : m_constituents.data();
}

double HarmonicCurrentStationBase_t::GetStandardTimeOffset() const {
  // The zones of the station and its reference are added, then multiplied by 60: 5 and 1 give 360.
  return (static_cast<double>(m_station.time_zone) + m_reference.time_zone) * 60.0;
}

void HarmonicCurrentStationBase_t::PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour,
                                                   CurrentSamples_t& samples, CurrentEvents_t& events) const {
  CalculateCurrents(start, days, samplesPerHour, GetStandardTimeOffset(), *this, samples, events, m_current);
}

HarmonicCurrentStation_t::HarmonicCurrentStation_t(const Map_t& map, const Point_t& point,
                                                   const ExtendedPointInfo_t& info, const std::wstring& name,
                                                   std::uint8_t flag)
    : HarmonicCurrentStationBase_t(map, point, info, name, flag) {}

}  // namespace mpl
