#pragma once
// PyEphem's rises and sets around a day (celw_ephem_day.py), for comparing
// with what the dialog shows.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cel {
class CelestialInfoDialog_t;
}

namespace celwtest {

struct Place_t {
  double latitude, longitude;
  long long start;  // seconds since 1970
};

// By place index, then kind ("sunrise", "sunset", "moonrise", "moonset"):
// the instants in seconds since 1970. Fails the current test when the
// script cannot run.
using EphemEvents_t = std::vector<std::map<std::string, std::vector<double>>>;
EphemEvents_t EphemEvents(const std::vector<Place_t>& places);

// Minutes after midnight of a shown "7:04 AM", "19:04" or "19:04 (UTC+3)".
std::optional<int> ShownMinutes(const std::wstring& text);

// The dialog's four statics against PyEphem's events around its local day
// in the computer's zone (the user's time setting must be the computer's
// zone): each shown time of day is that of ephem's nearest event within the
// sun and moon routines' 2 minutes, the minute the text drops allowed for;
// a missing event shows "None". Answers the times compared. A caller whose
// day is not its own to choose (today's) gives a wider tolerance: the fixed
// days pin the routines' accuracy.
int ExpectShownTimesMatchEphem(cel::CelestialInfoDialog_t& dialog, double toleranceSeconds = 120);

}  // namespace celwtest
