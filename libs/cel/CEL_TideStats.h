#pragma once
// One prediction the tide views show: a tide station's events and samples
// over one day or one week.

#include "glo/GLO_Time.h"
#include "mpl/MPL_StationTime.h"

namespace mpl {
class TideCurrentStationIntf_t;
}

namespace cel {

class TideStats_t {
 public:
  // Runs the prediction (mpl::StationError_t when the library cannot
  // predict a day). Samples per hour below 1 count as 1.
  TideStats_t(const mpl::TideCurrentStationIntf_t* station, const glo::Time_t& start, int days, int samplesPerHour);

  // A prediction without a station is a failed check.
  const mpl::TideCurrentStationIntf_t& GetStation() const;
  const glo::Time_t& GetStart() const { return m_start; }
  int GetDays() const { return m_days; }
  int GetSamplesPerHour() const { return m_samplesPerHour; }
  const mpl::TideEvents_t& GetEvents() const { return m_events; }
  const mpl::TideSamples_t& GetSamples() const { return m_samples; }

 private:
  const mpl::TideCurrentStationIntf_t* m_station;
  glo::Time_t m_start;
  int m_days;
  int m_samplesPerHour;
  mpl::TideEvents_t m_events;
  mpl::TideSamples_t m_samples;
};

// Pixels of a plot and the times they stand for.
class PixelTimeCnvrt_t {
 public:
  PixelTimeCnvrt_t(const glo::Time_t& first, const glo::Time_t& last, int plotLeft, int plotWidth);
  int TimeToPixel(const glo::Time_t& time) const;
  glo::Time_t PixelToTime(int x) const;
  double GetPixelsPerHour() const { return m_pixelsPerHour; }

 private:
  glo::Time_t m_first;
  int m_left;
  double m_pixelsPerHour;
};

}  // namespace cel
