/*
 * Checks the times a dialog shows against an independent calculation. EphemEvents runs a Python
 * script and sorts its output by place and kind, and ShownMinutes turns a shown text into minutes
 * after midnight. ExpectShownTimesMatchEphem joins the two: for each static it finds the reference
 * event nearest to the dialog's computed instant, then holds both that instant and the shown text
 * against it.
 */
#include "CEL_EphemDay.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <cmath>
#include <cwctype>
#include <sstream>

#include "AFX_WindowHarness.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_CelestialTime.h"
#include "celw/CEL_CelestialInfoDialog.h"
#include "glo/GLO_StringConv.h"
#include "support/TestProcess.h"
#include "support/TestEnv.h"

namespace celwtest {

EphemEvents_t EphemEvents(const std::vector<Place_t>& places) {
  // The script gets three arguments per place, in the order latitude, longitude, start; a place's
  // position in the list is the index its output lines carry.
  std::vector<std::string> args = {CELW_PYTHON3, vdtest::SourcePath(CELW_ORACLE_SCRIPT).string()};
  for (const Place_t& p : places) {
    args.push_back(std::to_string(p.latitude));
    args.push_back(std::to_string(p.longitude));
    args.push_back(std::to_string(p.start));
  }
  EphemEvents_t events(places.size());
  const vdtest::ProgramResult_t r = vdtest::RunProgram(args);
  if (!r.started || r.exitCode != 0) {
    ADD_FAILURE() << "the PyEphem reference (python3-ephem) did not run: " << r.errors;
    return events;
  }
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    std::size_t index = 0;
    // A line reads kind, place index, then any number of instants. One that does not start so, or
    // names an index beyond the places asked for, is passed over.
    if (!(words >> kind >> index) || index >= events.size()) continue;
    // Creates the entry even when no instants follow, so the lookup with at() further down finds
    // an empty list for a kind without events.
    auto& list = events[index][kind];
    for (double t; words >> t;) list.push_back(t);
  }
  return events;
}

std::optional<int> ShownMinutes(const std::wstring& text) {
  const std::size_t colon = text.find(L':');
  // Needs a digit position before the colon and two characters after it, as the minute is read as
  // exactly two.
  if (colon == std::wstring::npos || colon == 0 || colon + 2 >= text.size()) return std::nullopt;
  std::size_t start = colon;
  while (start > 0 && std::iswdigit(text[start - 1])) --start;
  if (start == colon) return std::nullopt;
  int hour = std::stoi(text.substr(start, colon - start));
  const int minute = std::stoi(text.substr(colon + 1, 2));
  // "7:04 PM" gives 19 * 60 + 4 = 1144 and "12:04 AM" gives 4, while 12 PM stays 12. A 24-hour
  // text has neither mark and is left as it is.
  if (text.find(L"PM") != std::wstring::npos && hour < 12) hour += 12;
  if (text.find(L"AM") != std::wstring::npos && hour == 12) hour = 0;
  return hour * 60 + minute;
}

int ExpectShownTimesMatchEphem(cel::CelestialInfoDialog_t& dialog, double toleranceSeconds) {
  using Dialog_t = cel::CelestialInfoDialog_t;
  const geo::Position_t& place = dialog.GetObserverPosition();
  const long long dayStart = cel::GetLocalDayStart(dialog.GetChosenTime()).GetSeconds();
  const EphemEvents_t ephem = EphemEvents({{place.GetLatitudeDegrees(), place.GetLongitudeDegrees(), dayStart}});
  const cel::RiseAndSet_t& r = dialog.GetRiseAndSet();
  const struct {
    int id;
    const char* kind;
    const glo::Optional_t<glo::Time_t>* result;
  } kinds[] = {{Dialog_t::kIdSunrise, "sunrise", &r.sunrise},
               {Dialog_t::kIdSunset, "sunset", &r.sunset},
               {Dialog_t::kIdMoonrise, "moonrise", &r.moonrise},
               {Dialog_t::kIdMoonset, "moonset", &r.moonset}};
  int compared = 0;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::wstring shown = vdwx::FindControl<wxStaticText>(dialog, k.id).GetLabel().ToStdWstring();
    if (!k.result->IsSet()) {
      EXPECT_EQ(shown, L"None");
      continue;
    }
    // No date, no seconds: a time of day and, with the computer's zone, an
    // empty zone suffix after the blank.
    EXPECT_EQ(shown.find(L'/'), std::wstring::npos) << glo::ToUtf8(shown);
    EXPECT_TRUE(!shown.empty() && shown.back() == L' ') << glo::ToUtf8(shown);
    const std::optional<int> minutes = ShownMinutes(shown);
    if (!minutes.has_value()) {
      ADD_FAILURE() << "no time in " << glo::ToUtf8(shown);
      continue;
    }
    const double computed = k.result->Get().GetSeconds();
    // Far beyond any real instant, so a kind for which the script lists nothing fails the
    // tolerance check below.
    double nearest = 1e12;
    for (double e : ephem.empty() ? std::vector<double>() : ephem[0].at(k.kind)) {
      if (std::fabs(e - computed) < std::fabs(nearest - computed)) nearest = e;
    }
    EXPECT_LE(std::fabs(nearest - computed), toleranceSeconds) << "computed " << computed << ", ephem " << nearest;
    // The offset is taken at the event itself, not at the start of the day, so a change to or from
    // summer time during the day is accounted for.
    const double offset =
        glo::GetUtcOffsetAt(glo::Time_t::FromSeconds(static_cast<long long>(nearest))).GetSeconds();
    double diff = *minutes - std::fmod((nearest + offset) / 60.0, 1440.0);
    // Both values are minutes of a day and may lie on either side of midnight: 1439 shown against
    // 1 gives 1438, which becomes -2.
    if (diff > 720) diff -= 1440;
    if (diff < -720) diff += 1440;
    // The tolerance either way, and the shown minute drops the seconds.
    EXPECT_GE(diff, -toleranceSeconds / 60.0 - 1.0) << glo::ToUtf8(shown);
    // With the default 120 seconds the difference may run from -3 to +2 minutes.
    EXPECT_LE(diff, toleranceSeconds / 60.0) << glo::ToUtf8(shown);
    ++compared;
  }
  return compared;
}

}  // namespace celwtest
