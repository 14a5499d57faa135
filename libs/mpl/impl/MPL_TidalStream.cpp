// Tidal streams: hourly rates and directions around the high waters of a
// reference port, which is a harmonic tide station or one of the
// simplified method.

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "mpl/impl/MPL_TideRecords.h"

namespace mpl {

TidalStream_t::TidalStream_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                             const std::wstring& name, std::uint8_t flag)
    : HarmonicBase_t(map, point, info, name, flag) {
  glo::Assert(point.subtype == 7, __FILE__, 26);
  CheckMarineFile(__FILE__, 28);
  MDB_work_area_tag_type* ctx = m_map.GetMdbContext();
  ThrowOnMdbError(MDB_tidal_stream_read(ctx, &m_info.station, &m_record), __FILE__, 39, 0, m_map.GetMapId());
  m_current.kind = current_kind_stream;
  // This sets reference_kind, so it has to come before the branch that chooses how the reference
  // port is loaded.
  impl::FillStreamBlock(m_record, &m_block);
  if (m_block.reference_kind == 1) {
    shm_block_from_station(m_record.station, ctx, &m_block.reference);
  } else {
    // A harmonic port is loaded in two steps: the header is read by its reference, and the
    // constituents are then found through that header.
    m_reference.reference = m_record.reference;
    ThrowOnMdbError(MDB_tide_read_header(ctx, &m_reference), __FILE__, 58, 0, m_map.GetMapId());
    LoadConstituents(m_reference, __FILE__, 128, 135, 160);
  }
  // For a port of the simplified method no header was read, so the datum comes from the initial
  // contents of m_reference and the constituent list is empty.
  m_datum = impl::ToLibraryDatum(m_reference);
  // These pointers lead into this object and its vector. They hold only while the object stays in
  // place and m_constituents is left unchanged.
  m_current.method = &m_block;
  m_current.datum = &m_datum;
  m_current.count = static_cast<std::uint16_t>(m_constituents.size());
  m_current.constituents = m_constituents.empty() ? nullptr : m_constituents.data();
}

double TidalStream_t::GetStandardTimeOffset() const {
  // The zone comes from the port's header when one was read, otherwise from the stream's own
  // record. The factor turns -300 into -18000, the offset in seconds.
  if (m_block.reference_kind == 0) return m_reference.time_zone * 60.0;
  return m_record.time_zone * 60.0;
}

void TidalStream_t::PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour,
                                    CurrentSamples_t& samples, CurrentEvents_t& events) const {
  CalculateCurrents(start, days, samplesPerHour, GetStandardTimeOffset(), *this, samples, events, m_current);
}

}  // namespace mpl
