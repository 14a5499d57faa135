// Tide and current stations made from the station points of the dense
// product's marine chart, and the calculators over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "mapkit/MapKitDenseChart.h"
#include "mapkit/MapKitStations.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "uut/tide/UUT_TidePredict.h"

namespace {

// Makes stations from the dense marine chart's points, one per subtype, and checks what they hold
// and predict. The fixture looks a point up by its subtype and passes its id to the factory, or
// builds a harmonic station directly over a changed record. Predicted values are compared with the
// prediction library called on the same station data, or with sample counts worked out by hand.
// Tests on station time at the end need no chart: they check the clock shift and the second count
// that the predictions rest on.
class StationObjects : public ::testing::Test {
 protected:
  // The fatal assertions end a test here if the chart or its station points are not as expected,
  // before the lookups by subtype can throw.
  void SetUp() override {
    ASSERT_EQ(m_chart.GetMapId(), mapkit::kDenseMarineId);
    ASSERT_EQ(m_points.size(), 10u);
    // Keeps the last point found whose type is not 29; the factory test passes it in as a point
    // that is no station.
    for (const mpl::Point_t& p : m_chart.FindPoints(mpl::Criteria_t{}))
      if (p.type != 29) m_other = p;
  }

  std::unique_ptr<mpl::TideCurrentStationIntf_t> Make(std::uint8_t subtype, const std::wstring& name = L"Harbour") {
    return mpl::CreateTideStation(m_chart, m_points.at(subtype).id, name);
  }
  // A harmonic tide station over another information record of the map.
  mpl::HarmonicTideStation_t OverRecord(std::uint32_t info) {
    // Starts from the record of the subtype 0 point and replaces its information reference alone,
    // so position and the other fields stay valid and a test's result depends on the record named
    // by info.
    mpl::ExtendedPointInfo_t record = m_chart.GetExtendedPointInfo(m_points.at(0), 0x804);
    record.station.info = static_cast<std::int32_t>(info);
    return mpl::HarmonicTideStation_t(m_chart, m_points.at(0), record, L"Elsewhere", 0);
  }

  // Must be declared before the two references below: members are initialised in order of
  // declaration, and both references come from calls on this object.
  mapkit::DenseChart_t m_dense;
  mpl::Map_t& m_chart = m_dense.Chart();
  const std::map<std::uint8_t, mpl::Point_t>& m_points = m_dense.Stations();
  mpl::Point_t m_other;
};

const glo::Time_t kJune(2024, 6, 10, 0, 0, 0);

TEST_F(StationObjects, TheFactoryChoosesTheStationBySubtype) {
  const struct {
    std::uint8_t subtype;
    const std::type_info& type;
    bool tide;
    // Read together with the tide flag, as the two blocks number their kinds separately: 1 is the
    // simplified station among tides but the rotary one among currents, 2 the IOS tide station but
    // the tidal stream.
    int kind;  // the tide or current block's
    int series;
  } cases[] = {
      {0, typeid(mpl::HarmonicTideStation_t), true, 0, 0},  {1, typeid(mpl::HarmonicTideStation_t), true, 0, 1},
      {2, typeid(mpl::SimplifiedTideStation_t), true, 1, 0}, {4, typeid(mpl::HarmonicCurrentStation_t), false, 0, 0},
      {5, typeid(mpl::HarmonicCurrentStation_t), false, 0, 1}, {6, typeid(mpl::IosTideStation_t), true, 2, 0},
      {7, typeid(mpl::TidalStream_t), false, 2, 0},         {8, typeid(mpl::RotaryCurrent_t), false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.subtype));
    const std::unique_ptr<mpl::TideCurrentStationIntf_t> station = Make(c.subtype);
    ASSERT_NE(station, nullptr);
    // typeid on a reference to the object gives its dynamic type. Comparing types exactly also
    // rejects a class derived from the expected one, which a dynamic_cast would let through.
    const mpl::TideCurrentStationIntf_t& s = *station;
    EXPECT_EQ(typeid(s), c.type);
    EXPECT_EQ(station->IsTideStation(), c.tide);
    EXPECT_EQ(station->IsCurrentStation(), !c.tide);
    // The data blocks are read through this base class. A station not derived from it makes the
    // cast throw std::bad_cast, which fails the test.
    const auto& base = dynamic_cast<const mpl::TideCurrentStation_t&>(*station);
    if (c.tide) {
      EXPECT_EQ(base.GetTideData().kind, c.kind);
      EXPECT_EQ(base.GetTideData().series_flag, c.series);
      // Of the tide stations, just subtype 6 carries its latitude in the data block, and the
      // others leave it 0; the current stations below all carry theirs.
      EXPECT_EQ(base.GetTideData().latitude, c.subtype == 6 ? station->GetPosition().GetLatitude() : 0);
    } else {
      EXPECT_EQ(base.GetCurrentData().kind, c.kind);
      EXPECT_EQ(base.GetCurrentData().series_flag, c.series);
      EXPECT_EQ(base.GetCurrentData().latitude, station->GetPosition().GetLatitude());
    }
    EXPECT_EQ(station->GetName(), L"Harbour");
    EXPECT_TRUE(station->GetPosition() == m_points.at(c.subtype).position);
    EXPECT_FALSE(station->GetNotesLabel().IsSet()) << "the chart's points name no notes";
  }

  // Each refusal is known by the source position its assertion carries, so moving those assertions
  // means updating this table. Subtype 3 gets past the factory's own checks and is refused by the
  // simplified station; the other two are refused in the factory.
  const struct {
    const char* what;
    std::uint32_t id;
    const char* file;
    unsigned line;
  } failures[] = {{"subtype 3", m_points.at(3).id, "MPL_SimplifiedTideStation", 28},
                  {"subtype 9", m_points.at(9).id, "MPL_TideStationFactory", 91},
                  {"another point type", m_other.id, "MPL_TideStationFactory", 35}};
  for (const auto& f : failures) {
    try {
      mpl::CreateTideStation(m_chart, f.id, L"x");
      ADD_FAILURE() << f.what << " made a station";
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), f.file) << f.what;
      EXPECT_EQ(e.GetLine(), f.line) << f.what;
    }
  }
}

TEST_F(StationObjects, TheNotesLabelComesFromTheExtendedRecord) {
  // A label of -1 stands for no label, so the optional must be unset; 17 must come through
  // unchanged.
  for (std::int32_t label : {-1, 17}) {
    mpl::ExtendedPointInfo_t record = m_chart.GetExtendedPointInfo(m_points.at(0), 0x804);
    record.notesLabel = label;
    const mpl::HarmonicTideStation_t station(m_chart, m_points.at(0), record, L"Harbour", 0);
    EXPECT_EQ(station.GetNotesLabel().IsSet(), label != -1);
    if (label != -1) { EXPECT_EQ(station.GetNotesLabel().Get(), 17u); }
  }
}

TEST_F(StationObjects, StationRecordsOffsetsAndConstituents) {
  // The reference record is 5 h west (-300 min), the subordinate station's
  // record one hour east of it (+60).
  EXPECT_EQ(Make(0)->GetStandardTimeOffset(), -18000.0);
  // (-300 + 60) minutes * 60 = -14400 seconds. Whole seconds are exact in a double, so plain
  // equality is enough here.
  EXPECT_EQ(Make(1)->GetStandardTimeOffset(), -14400.0);
  EXPECT_EQ(Make(2)->GetStandardTimeOffset(), -10800.0);
  EXPECT_EQ(Make(7)->GetStandardTimeOffset(), -18000.0) << "the reference port's zone";

  // The station is held in a variable because the reference below points into it; a temporary from
  // Make would be gone at the end of the statement.
  const auto m0 = Make(0);
  const auto& harmonic = dynamic_cast<const mpl::HarmonicTideStationBase_t&>(*m0);
  EXPECT_EQ(harmonic.GetTideData().count, 5);
  EXPECT_EQ(harmonic.GetTideData().constituents[0].index, 0u);
  EXPECT_EQ(harmonic.GetTideData().constituents[0].amplitude, 3000u) << "hundredths become thousandths";
  EXPECT_EQ(harmonic.GetTideData().datum->field[2], 3000);
  const auto m1 = Make(1);
  // The method pointer is cast without any check at run time. It is right for subtype 1, whose
  // corrections are a subordinate station's; other kinds of station need not have this layout
  // behind it.
  const auto* corrections =
      static_cast<const tide_subordinate_record*>(dynamic_cast<const mpl::TideCurrentStation_t&>(*m1).GetTideData().method);
  EXPECT_EQ(corrections->low_time, 30);
  EXPECT_EQ(corrections->high_time, 45);
  EXPECT_EQ(corrections->high_ratio, 110);

  const mapkit::StationSet stations = mapkit::ExampleStations();
  // A record without a constituent list still makes a station: the count is 0 and the pointer
  // null, so code that reads the list must go by the count.
  const mpl::HarmonicTideStation_t bare = OverRecord(stations.noListInfo);
  EXPECT_EQ(bare.GetTideData().count, 0);
  EXPECT_EQ(bare.GetTideData().constituents, nullptr);
  // The reference is followed while the station is being built, so a bad one throws from the
  // constructor and not at the first prediction.
  try {
    OverRecord(stations.badReferenceInfo);
    ADD_FAILURE() << "a reference past the section made a station";
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetCode(), 3);
  }
}

TEST_F(StationObjects, DiffersByNamePositionAndKind) {
  // The first two are separate objects over one point with one name, so finding no difference
  // shows that contents are compared, not addresses.
  const auto a = Make(0), same = Make(0), renamed = Make(0, L"Other"), elsewhere = Make(6), current = Make(4);
  EXPECT_FALSE(a->Differs(*same));
  EXPECT_TRUE(a->Differs(*renamed));
  EXPECT_TRUE(a->Differs(*elsewhere));
  EXPECT_TRUE(a->Differs(*current));
}

TEST_F(StationObjects, OnlyTideStationsPredictTidesAndOnlyCurrentStationsCurrents) {
  mpl::TideEvents_t events;
  mpl::TideSamples_t samples;
  mpl::CurrentSamples_t currentSamples;
  mpl::CurrentEvents_t currentEvents;
  try {
    Make(4)->PredictTides(kJune, 1, 4, events, samples);
    ADD_FAILURE();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 64u);
  }
  try {
    Make(0)->PredictCurrents(kJune, 1, 4, currentSamples, currentEvents);
    ADD_FAILURE();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetLine(), 78u);
  }
}

TEST_F(StationObjects, TideCalculatorSamplesDaysAndSortsEvents) {
  for (std::uint8_t subtype : {0, 1, 2, 6}) {
    SCOPED_TRACE(static_cast<int>(subtype));
    const auto station = Make(subtype);
    mpl::TideEvents_t events;
    mpl::TideSamples_t samples;
    station->PredictTides(kJune, 1, 4, events, samples);
    // Four samples an hour for 24 hours, plus the one that closes the day: 4 * 24 + 1 = 97.
    ASSERT_EQ(samples.size(), 97u);
    EXPECT_EQ(samples.back().time.GetTime().GetSeconds() - samples.front().time.GetTime().GetSeconds(), 86400);
    EXPECT_FALSE(events.empty());

    events.clear();
    samples.clear();
    station->PredictTides(kJune, 7, 4, events, samples);
    ASSERT_EQ(samples.size(), 7u * (24 * 4 + 1));
    // Each day brings both its ends, so midnight appears twice: for day 1, sample 96 closes the
    // first day and sample 97 opens the second at the same time.
    for (int day = 1; day < 7; ++day)
      EXPECT_EQ(samples[day * 97 - 1].time.GetTime(), samples[day * 97].time.GetTime()) << "boundary " << day;
    // Asks that no event comes before its predecessor, which allows two events at the same time.
    for (std::size_t i = 1; i < events.size(); ++i)
      EXPECT_FALSE(events[i].time < events[i - 1].time) << "event " << i;
    EXPECT_GE(events.size(), 7u * 3);
  }
}

TEST_F(StationObjects, TideValuesAreTheLibrarysForTheStationDay) {
  const auto station = Make(0);
  mpl::TideEvents_t events;
  mpl::TideSamples_t samples;
  station->PredictTides(kJune, 1, 6, events, samples);
  const double offset = station->GetStandardTimeOffset();
  // The library counts seconds on the station's clock, so the start is shifted by the station's
  // offset before the direct call.
  const std::uint32_t day = mpl::ToStationEpochSeconds(kJune, offset);
  std::vector<tide_event_record> expected(12);
  std::vector<float> heights(6 * 24 + 1);
  ASSERT_EQ(tide_predict_day(dynamic_cast<const mpl::TideCurrentStation_t&>(*station).GetTideData(), day, 0,
                             expected.data(), 12, heights.data(), static_cast<std::uint32_t>(heights.size())),
            1);
  ASSERT_EQ(samples.size(), heights.size());
  // Heights are compared exactly: the calculator must hand on the library's floats without
  // rounding or converting them.
  for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(samples[i].height, heights[i]) << i;
  // The day starts at the start asked for, read on the station's clock.
  EXPECT_EQ(samples[0].time.GetTime(), kJune);
  EXPECT_EQ(samples[0].time.GetYearStart(), glo::Time_t(2024, 1, 1, 0, 0, 0, glo::TimeSpan_t(offset)));
  std::size_t n = 0;
  // The library marks the places it did not fill as empty, so the events are the remaining ones,
  // not the size of the array.
  for (const tide_event_record& e : expected) n += e.kind != tide_event_empty;
  EXPECT_EQ(events.size(), n);
}

// A station whose overtides make many highs and lows a day: every one the
// library finds for a day is listed, however many there are (twelve places
// a day had kept the highest highs and lowest lows and lost the rest), and
// every maximum and slack of a current of the same constants.
TEST_F(StationObjects, EveryHighAndLowOfADayOfManyIsListed) {
  const auto station = Make(0);
  // A copy, so the constituents can be replaced without touching the station. Its other pointers,
  // such as the datum, are still the station's, which therefore has to stay alive.
  tide_station_data data = dynamic_cast<const mpl::TideCurrentStation_t&>(*station).GetTideData();
  // M2, M4, M6 and M8 (rows 0, 4, 6 and 35), thousandths of a foot: the
  // eighth-diurnal term turns sixteen times a day.
  const tide_constituent_record terms[4] = {
      {0, 0, 300, 0, 0}, {0x20000000u, 4, 200, 0, 0}, {0x60000000u, 6, 250, 0, 0}, {0x10000000u, 35, 1000, 0, 0}};
  data.count = 4;
  data.constituents = terms;
  // The current about a mean of 0, so that it turns to slack between its
  // maxima.
  const tide_datum_record still{};
  // Value-initialised, so every field not set below is zero or null.
  current_station_data flow{};
  current_correction_record corr{};
  corr.flood_ratio = 100;
  corr.ebb_ratio = 100;
  flow.method = &corr;
  flow.datum = &still;
  flow.count = 4;
  flow.constituents = terms;
  const double offset = station->GetStandardTimeOffset();
  int most = 0, mostCurrent = 0;
  for (int d = 0; d < 10; ++d) {
    glo::Time_t day = kJune;
    day += d * 86400.0;
    const std::uint32_t epoch = mpl::ToStationEpochSeconds(day, offset);
    tide_event_record all[tide_day_events];
    // A null height buffer of length 0 asks for the events alone. The array has the library's full
    // number of places for a day, which makes its count the reference for the calculator's.
    ASSERT_EQ(tide_predict_day(data, epoch, 0, all, tide_day_events, nullptr, 0), 1);
    int found = 0;
    for (const tide_event_record& e : all) found += e.kind != tide_event_empty;
    mpl::TideEvents_t events;
    mpl::TideSamples_t samples;
    mpl::CalculateTides(day, 1, 4, offset, *station, data, events, samples);
    EXPECT_EQ(static_cast<int>(events.size()), found) << "day " << d;
    most = std::max(most, found);
    current_event_record flows[current_day_events];
    ASSERT_EQ(current_predict_day(flow, epoch, 0, flows, current_day_events, nullptr, 0), 1);
    int flowing = 0;
    for (const current_event_record& e : flows) flowing += e.kind != current_event_empty;
    mpl::CurrentSamples_t currentSamples;
    mpl::CurrentEvents_t currentEvents;
    mpl::CalculateCurrents(day, 1, 4, offset, *station, currentSamples, currentEvents, flow);
    EXPECT_EQ(static_cast<int>(currentEvents.size()), flowing) << "day " << d;
    mostCurrent = std::max(mostCurrent, flowing);
  }
  // Guards the test itself: matching counts would prove little on quiet days. At least one of the
  // ten days must have 15 or more highs and lows, beyond the twelve places that once cut the list.
  EXPECT_GT(most, 14);
  // The bound is twice that for the tide, since a current adds the slacks between its maxima.
  EXPECT_GT(mostCurrent, 28);
}

TEST_F(StationObjects, SamplesPerHourBelowOneCountAsOne) {
  mpl::TideEvents_t events;
  mpl::TideSamples_t samples;
  Make(0)->PredictTides(kJune, 1, 0, events, samples);
  // Zero samples an hour is raised to one, giving 24 + 1 = 25. The bound works at both ends: -3
  // becomes 1, and 2^30 becomes 3600, one a second.
  EXPECT_EQ(samples.size(), 25u);
  EXPECT_EQ(mpl::BoundedSamplesPerHour(-3), 1);
  EXPECT_EQ(mpl::BoundedSamplesPerHour(1 << 30), 3600);
}

TEST_F(StationObjects, CurrentCalculatorKeepsTheBoundarySampleOnce) {
  for (std::uint8_t subtype : {4, 5, 7, 8}) {
    SCOPED_TRACE(static_cast<int>(subtype));
    const auto station = Make(subtype);
    mpl::CurrentSamples_t samples;
    mpl::CurrentEvents_t events;
    station->PredictCurrents(kJune, 2, 4, samples, events);
    // Unlike the tide series, which repeats midnight, two days of 97 samples share the one between
    // them: 2 * 97 - 1 = 193.
    EXPECT_EQ(samples.size(), 2u * 97 - 1);
    EXPECT_FALSE(events.empty());
    for (const mpl::CurrentEvent_t& e : events) EXPECT_TRUE(e.kind >= 0 && e.kind <= 2);
  }
}

TEST_F(StationObjects, ADayTheLibraryCannotPredictIsAStationError) {
  // Building over this record succeeds; the failure shows when a day is predicted, and reaches the
  // caller as a StationError_t.
  const mpl::HarmonicTideStation_t station = OverRecord(mapkit::ExampleStations().failingInfo);
  mpl::TideEvents_t events;
  mpl::TideSamples_t samples;
  EXPECT_THROW(station.PredictTides(kJune, 1, 4, events, samples), mpl::StationError_t);
}

TEST(StationTime, YearStartsOnTheStationsClock) {
  // A station 5 h west: its year starts at 05:00 UTC, and the first hours
  // of the UTC year lie before it.
  const mpl::StationTime_t early(-18000, glo::Time_t(2024, 1, 1, 2, 0, 0));
  EXPECT_EQ(early.GetYearStart(), glo::Time_t(2024, 1, 1, 5, 0, 0));
  // 02:00 UTC is three hours before the year start at 05:00 UTC, hence -10800. The station's clock
  // still reads 31 December 2023 then, yet the year stays 2024, so negative seconds are valid.
  EXPECT_EQ(early.GetSeconds(), -10800.0);
  EXPECT_EQ(early.GetTime(), glo::Time_t(2024, 1, 1, 2, 0, 0));
  const mpl::StationTime_t later(-18000, glo::Time_t(2024, 3, 1, 12, 0, 0));
  EXPECT_TRUE(early < later);
  EXPECT_FALSE(later < early);
}

TEST(StationTime, LibrarySecondsBothWays) {
  // 1989-12-31 00:00 is the scale's start, 1990-01-01 00:00 its day 1.
  EXPECT_EQ(mpl::ToStationEpochSeconds(glo::Time_t(1989, 12, 31, 0, 0, 0), 0), 0u);
  EXPECT_EQ(mpl::ToStationEpochSeconds(glo::Time_t(1990, 1, 1, 0, 0, 0), 0), 86400u);
  EXPECT_EQ(mpl::ToStationEpochSeconds(glo::Time_t(1990, 1, 1, 1, 0, 0), 0), 90000u);
  // 1 March 1992 comes two days after 28 February: the leap day counts.
  EXPECT_EQ(mpl::ToStationEpochSeconds(glo::Time_t(1992, 3, 1, 0, 0, 0), 0) -
                mpl::ToStationEpochSeconds(glo::Time_t(1992, 2, 28, 0, 0, 0), 0),
            2u * 86400u);
  // Events at one time do not order before each other.
  const mpl::StationTime_t a(0, glo::Time_t(2024, 6, 10, 13, 0, 0)), b(0, glo::Time_t(2024, 6, 10, 13, 0, 0));
  // Sorting needs a strict order, in which equal times are less in neither direction.
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  // 05:00 UTC is midnight on a clock 5 h west, so this is the start of day 1 again: 86400.
  EXPECT_EQ(mpl::ToStationEpochSeconds(glo::Time_t(1990, 1, 1, 5, 0, 0), -18000), 86400u);
  const glo::Time_t t(2024, 6, 10, 13, 14, 15);
  // Zero, a negative offset and one of five and a half hours, so both signs and a part of an hour
  // are covered.
  for (double offset : {0.0, -18000.0, 19800.0})
    EXPECT_EQ(mpl::FromStationEpochSeconds(mpl::ToStationEpochSeconds(t, offset), offset), t) << offset;
  // Seconds before the start of the scale are refused, not turned into a date in 1989.
  EXPECT_THROW(mpl::FromStationEpochSeconds(-1, 0), glo::OutOfRange_t);
}

}  // namespace
