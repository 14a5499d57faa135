/*
 * Runs a tide prediction in full on construction and holds its results, and maps linearly between
 * times and plot columns.
 */
#include "cel/CEL_TideStats.h"

#include <cmath>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_TideStations.h"

namespace cel {

TideStats_t::TideStats_t(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start, int days,
                         int samplesPerHour)
    : m_station(station), m_start(start), m_days(days), m_samplesPerHour(mpl::BoundedSamplesPerHour(samplesPerHour)) {
  // m_samplesPerHour is already bounded here. GetStation's check stops a null station before the
  // prediction starts.
  GetStation().PredictTides(m_start, m_days, m_samplesPerHour, m_events, m_samples);
}

const mpl::TideCurrentStationIntf_t& TideStats_t::GetStation() const {
  glo::Assert(m_station != nullptr, "CEL_TideStats", 101);
  return *m_station;
}

PixelTimeCnvrt_t::PixelTimeCnvrt_t(const glo::Time_t& first, const glo::Time_t& last, int plotLeft, int plotWidth)
    : m_first(first), m_left(plotLeft) {
  const double hours = (static_cast<double>(last.GetSeconds()) - first.GetSeconds()) / 3600.0;
  // 24 hours over 480 pixels give 20 pixels per hour. An empty or reversed span takes 1, so
  // PixelToTime, which divides by this, gets no zero or negative scale from it.
  m_pixelsPerHour = hours > 0 ? plotWidth / hours : 1.0;
}

int PixelTimeCnvrt_t::TimeToPixel(const glo::Time_t& time) const {
  const double hours = (static_cast<double>(time.GetSeconds()) - m_first.GetSeconds()) / 3600.0;
  return static_cast<int>(std::round(m_left + hours * m_pixelsPerHour));
}

glo::Time_t PixelTimeCnvrt_t::PixelToTime(int x) const {
  glo::Time_t t = m_first;
  t += (x - m_left) * (1.0 / m_pixelsPerHour) * 3600.0;
  return t;
}

}  // namespace cel
