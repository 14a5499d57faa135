#pragma once
// Times of tide and current predictions. The prediction library counts
// seconds on the station's standard-time clock from its own epoch; the
// records below keep every event and sample as a station time: the start of
// the station's year and the seconds since then.

#include <cstdint>
#include <set>
#include <vector>

#include "glo/GLO_Time.h"

namespace mpl {

class TideCurrentStationIntf_t;

// The instant at which the station's standard-time clock shows 1 January
// 00:00 of the year that holds the time in UTC, and the seconds from there
// (negative in the first hours of a year west of Greenwich).
class StationTime_t {
 public:
  // utcOffset: the seconds the station's standard time is ahead of UTC.
  StationTime_t(double utcOffset, const glo::Time_t& time);
  StationTime_t(const TideCurrentStationIntf_t& station, const glo::Time_t& time);

  const glo::Time_t& GetYearStart() const { return m_yearStart; }
  double GetSeconds() const { return m_seconds; }
  // Year start plus the seconds, rounded to whole seconds.
  glo::Time_t GetTime() const;

  friend bool operator<(const StationTime_t& a, const StationTime_t& b) { return a.GetTime() < b.GetTime(); }

 private:
  glo::Time_t m_yearStart;
  double m_seconds = 0;
};

// The station clock's reading at the time as seconds of the prediction
// library's scale (from 1989-12-31 00:00).
std::uint32_t ToStationEpochSeconds(const glo::Time_t& time, double utcOffset);
// The instant at which a clock running at the offset reads those seconds of
// the library's scale. A reading the library's calendar cannot hold raises
// glo::OutOfRange_t.
glo::Time_t FromStationEpochSeconds(std::int64_t seconds, double utcOffset);

struct TideEvent_t {
  StationTime_t time;
  double height;  // metres
  bool highWater;
};

struct TideSample_t {
  StationTime_t time;
  double height;  // metres
};

struct CurrentSample_t {
  StationTime_t time;
  double speed;
  double direction;  // as the library gives it
};

// Kinds: 1 flood maximum, 0 ebb maximum, 2 slack water.
struct CurrentEvent_t {
  StationTime_t time;
  double speed;
  double direction;
  std::int32_t kind;
};

// Current records are kept once per absolute time.
struct ByStationTime_t {
  template <class Record_t>
  bool operator()(const Record_t& a, const Record_t& b) const {
    return a.time < b.time;
  }
};

using TideEvents_t = std::vector<TideEvent_t>;
using TideSamples_t = std::vector<TideSample_t>;
using CurrentSamples_t = std::set<CurrentSample_t, ByStationTime_t>;
using CurrentEvents_t = std::set<CurrentEvent_t, ByStationTime_t>;

}  // namespace mpl
