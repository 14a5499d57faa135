// Harmonic tide stations: the station point's record, its reference
// station's record and the reference station's constituents.

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "mpl/impl/MPL_TideRecords.h"

namespace mpl {

// Loads a tide station in dependent steps: the point's record gives the reference number, the
// reference header is read with it, and the constituents follow from that header. The converted
// corrections and datum are linked into m_tide, the input of PredictTides. The two derived
// stations reuse all this and differ in the kind of calculation they select.
HarmonicTideStationBase_t::HarmonicTideStationBase_t(const Map_t& map, const Point_t& point,
                                                     const ExtendedPointInfo_t& info, const std::wstring& name,
                                                     std::uint8_t flag)
    : HarmonicBase_t(map, point, info, name, flag) {
  glo::Assert(point.subtype == 0 || point.subtype == 1 || point.subtype == 6, __FILE__, 32);
  CheckMarineFile(__FILE__, 33);
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  ThrowOnMdbError(MDB_tide_read_point(ctx, &m_info.station, &m_station), __FILE__, 44, 0, m_map.GetMapId());
  // Tells the header read which reference station to load; it comes from the record just read.
  m_reference.reference = m_station.reference;
  ThrowOnMdbError(MDB_tide_read_header(ctx, &m_reference), __FILE__, 63, 0, m_map.GetMapId());
  LoadConstituents(m_reference, __FILE__, 131, 138, 163);
  m_corrections = impl::ToLibraryCorrections(m_station);
  m_datum = impl::ToLibraryDatum(m_reference);
  // m_tide only points at these members and at the constituent array, so the array must not be
  // resized afterwards without setting the pointer again.
  m_tide.method = &m_corrections;
  m_tide.datum = &m_datum;
  m_tide.count = static_cast<std::uint16_t>(m_constituents.size());
  m_tide.constituents = m_constituents.empty() ? nullptr : m_constituents.data();
}

double HarmonicTideStationBase_t::GetStandardTimeOffset() const {
  // The station's zone adds to its reference's: 9 and -1 give 480.
  return (static_cast<double>(m_station.time_zone) + m_reference.time_zone) * 60.0;
}

void HarmonicTideStationBase_t::PredictTides(const glo::Time_t& start, int days, int samplesPerHour,
                                             TideEvents_t& events, TideSamples_t& samples) const {
  CalculateTides(start, days, samplesPerHour, GetStandardTimeOffset(), *this, m_tide, events, samples);
}

HarmonicTideStation_t::HarmonicTideStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                                             const std::wstring& name, std::uint8_t flag)
    : HarmonicTideStationBase_t(map, point, info, name, flag) {
  // The base constructor leaves the kind to the derived class.
  m_tide.kind = 0;
}

IosTideStation_t::IosTideStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                                   const std::wstring& name, std::uint8_t flag)
    : HarmonicTideStationBase_t(map, point, info, name, flag) {
  m_tide.kind = tide_kind_foreman;
  // This kind also gets the station's latitude, which the plain harmonic station does not set.
  m_tide.latitude = m_position.GetLatitude();
}

}  // namespace mpl
