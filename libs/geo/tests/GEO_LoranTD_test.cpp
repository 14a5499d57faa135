/*
 * Checks the Loran grid at three levels: the tables of chains and stations, the conversion between
 * a position and two time differences (TDs), and the text form. ComputeTimeDifferences works
 * forward from a position in radians, SolvePosition inverts it, and Format and Parse wrap the two
 * in text that also names the chain and both stations. One list of places feeds the solver test,
 * the text test and a comparison with GeographicLib, so an error shared by the forward and inverse
 * code still shows up against an independent distance.
 */
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_LoranTD.h"

namespace {

using geotest::At;
using geotest::ParseFailure;

// Chains are named here by their index in the chain tables, not by their GRI: index 27 is GRI
// 9960. Reordering those tables would make these constants mean other chains.
constexpr auto kChain22 = static_cast<geo::LoranChainType_t>(22);
constexpr auto kChain24 = static_cast<geo::LoranChainType_t>(24);
constexpr auto kChain27 = static_cast<geo::LoranChainType_t>(27);
constexpr auto kChain28 = static_cast<geo::LoranChainType_t>(28);
constexpr auto kChain29 = static_cast<geo::LoranChainType_t>(29);

// The LoranTD_t constructor checks the settings and throws glo::OutOfRange_t, so a test of bad
// settings only needs to call this. The offsets are in microseconds and are added to the first and
// second TD.
geo::LoranTD_t LoranGrid(geo::LoranChainType_t chain, geo::LoranStationType_t first, geo::LoranStationType_t second,
                    double offset1 = 0, double offset2 = 0) {
  return geo::LoranTD_t(geo::LoranTDSettings_t{chain, first, second, offset1, offset2});
}

// The Loran calculations take radians while the tests state degrees; 41 degrees becomes about
// 0.7156. At() serves the calls that take a Position_t instead.
geo::RadianPosition_t Radians(double latitude, double longitude) {
  return geo::RadianPosition_t(latitude / geo::kDegreesPerRadian, longitude / geo::kDegreesPerRadian);
}

TEST(LoranChains, TablesOfChainsAndStations) {
  EXPECT_EQ(geo::GetLoranChainGris().at(geo::kLoranChainFirst), 5543);
  EXPECT_EQ(geo::LoranTD_t::GetGri(kChain27), 9960);
  EXPECT_EQ(geo::LoranTD_t::GetGri(geo::kLoranChainLast), 9990);
  EXPECT_THROW(geo::LoranTD_t::GetGri(static_cast<geo::LoranChainType_t>(30)), geo::ChainNumberNotFound_t);
  EXPECT_EQ(geo::GetLoranChainNames().at(kChain27), L"GRI_9960");
  EXPECT_EQ(geo::GetLoranChainNames().at(geo::kLoranChainFirst), L"GRI_5543");
  EXPECT_EQ(geo::LoranTD_t::GetStationName(geo::kLoranStationV), L"V");
  EXPECT_EQ(geo::LoranTD_t::GetStationName(geo::kLoranStationZ), L"Z");
  EXPECT_THROW(geo::LoranTD_t::GetStationName(static_cast<geo::LoranStationType_t>(5)), geo::StationNameNotFound_t);

  EXPECT_FALSE(geo::LoranTD_t::StationExists(kChain27, geo::kLoranStationV));
  EXPECT_TRUE(geo::LoranTD_t::StationExists(kChain27, geo::kLoranStationW));
  // Station V exists in chain 24 alone, so the expected value is the comparison itself. The chain
  // index is streamed to tell which pass of the loop failed.
  for (int chain = 0; chain <= geo::kLoranChainLast; ++chain) {
    EXPECT_EQ(geo::LoranTD_t::StationExists(static_cast<geo::LoranChainType_t>(chain), geo::kLoranStationV),
              chain == kChain24)
        << chain;
  }
  // The delay angle is the product as it rounds, and the slots keep the
  // table's order, not the order of their delays.
  EXPECT_EQ(geo::GetLoranSecondary(kChain27, geo::kLoranStationW).delay, 13797.20 * 4.698731657267558e-05);
  const auto chain14 = static_cast<geo::LoranChainType_t>(14);
  EXPECT_GT(geo::GetLoranSecondary(chain14, geo::kLoranStationW).delay,
            geo::GetLoranSecondary(chain14, geo::kLoranStationX).delay);
  // An absent station still has a slot in the table; its latitude holds the marker
  // kLoranNoStation. Code that reads a slot directly has to test for that marker before using the
  // coordinates.
  EXPECT_EQ(geo::GetLoranSecondary(kChain28, geo::kLoranStationY).latitude, geo::kLoranNoStation);
  EXPECT_NEAR(geo::GetLoranMaster(kChain27).latitude * geo::kDegreesPerRadian, 42.714088, 1e-12);
  EXPECT_FALSE(geo::GetLoranMaster(kChain27).height.IsSet());
}

TEST(LoranChains, ChoosingStationsForAnotherChain) {
  // The want fields hold the stations expected after the call, and unchanged is the expected
  // return value: true only when both stations could stay as they were.
  struct Case_t {
    geo::LoranChainType_t chain;
    geo::LoranStationType_t first, second;
    geo::LoranStationType_t wantFirst, wantSecond;
    bool unchanged;
  };
  using enum geo::LoranStationType_t;
  const Case_t cases[] = {
      // The defaults into a chain with only W and X: Y steps past Z and V
      // and over W.
      {kChain28, kLoranStationW, kLoranStationY, kLoranStationW, kLoranStationX, false},
      {kChain27, kLoranStationW, kLoranStationX, kLoranStationW, kLoranStationX, true},
      {kChain28, kLoranStationY, kLoranStationW, kLoranStationX, kLoranStationW, false},
      // Two equal stations are parted.
      {kChain27, kLoranStationX, kLoranStationX, kLoranStationX, kLoranStationY, false},
      {kChain29, kLoranStationV, kLoranStationW, kLoranStationX, kLoranStationY, false},
  };
  // ChooseStationsForChain writes its choice back through its arguments, so each case is copied
  // into locals first. With Y and W going into chain 28 the first station is the one that moves,
  // to X, because W is already held by the second.
  for (const Case_t& c : cases) {
    geo::LoranStationType_t first = c.first;
    geo::LoranStationType_t second = c.second;
    EXPECT_EQ(geo::LoranTD_t::ChooseStationsForChain(c.chain, first, second), c.unchanged) << c.chain;
    EXPECT_EQ(first, c.wantFirst) << c.chain;
    EXPECT_EQ(second, c.wantSecond) << c.chain;
  }
  // Value 5 lies beyond the last station. It must be refused as an assertion rather than stepped
  // round to some station that exists.
  geo::LoranStationType_t bad = static_cast<geo::LoranStationType_t>(5);
  geo::LoranStationType_t w = kLoranStationW;
  EXPECT_THROW(geo::LoranTD_t::ChooseStationsForChain(kChain27, bad, w), glo::Assert_t);
}

TEST(LoranTD, RefusesSettingsWithoutTwoStations) {
  EXPECT_NO_THROW(geo::LoranTD_t());
  EXPECT_EQ(geo::LoranTD_t().GetChain(), kChain22);
  // Each of these fails while the grid is being built: chain 28 has no Y, a pair needs two
  // different stations, index 30 is past the last chain, and an offset that is not a number would
  // spoil the TD it is added to.
  EXPECT_THROW(LoranGrid(kChain28, geo::kLoranStationW, geo::kLoranStationY), glo::OutOfRange_t);
  EXPECT_THROW(LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationW), glo::OutOfRange_t);
  EXPECT_THROW(LoranGrid(static_cast<geo::LoranChainType_t>(30), geo::kLoranStationW, geo::kLoranStationX),
               glo::OutOfRange_t);
  EXPECT_THROW(LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX, NAN), glo::OutOfRange_t);
}

TEST(LoranTD, WritesGriStationsAndTenthsOfMicroseconds) {
  const geo::LoranTD_t grid = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX);
  EXPECT_EQ(grid.GetId(), geo::kGridLoranTD);
  EXPECT_EQ(grid.GetName(), L"Loran TD Grid");
  EXPECT_EQ(grid.GetConvergence(At(41, -74), geotest::Wgs84()), 0.0);
  EXPECT_FALSE(grid.HasGridLines());
  // Two TDs do not split into a latitude part and a longitude part, so asking for either alone is
  // an assertion failure, not an empty text.
  EXPECT_THROW(grid.FormatLatitude(At(41, -74), geotest::Wgs84()), glo::Assert_t);
  EXPECT_THROW(grid.FormatLongitude(At(41, -74), geotest::Wgs84()), glo::Assert_t);

  const std::wstring text = grid.Format(At(41, -74), geotest::Wgs84()).text;
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // the prefix. The prefix is nine characters long, hence the 9 added to the pointer below.
  ASSERT_EQ(text.rfind(L"9960 W X ", 0), 0u) << text;
  double td1 = 0, td2 = 0;
  wchar_t rest[8] = {};
  // A result of 2 means both numbers were read and the third field found nothing, so no text
  // follows the second TD. The buffer has room for the seven characters allowed by %7ls and the
  // terminator.
  ASSERT_EQ(std::swscanf(text.c_str() + 9, L"%lf %lf%7ls", &td1, &td2, rest), 2) << text;
  const std::size_t point1 = text.find(L'.');
  const std::size_t point2 = text.rfind(L'.');
  ASSERT_NE(point1, point2);
  // One digit after each point: the blank stands two places after the first point, and the text
  // ends two places after the last.
  EXPECT_EQ(text.find(L' ', point1), point1 + 2) << text;
  EXPECT_EQ(point2 + 2, text.size()) << text;
  // The text's TDs are those of the position, rounded to a tenth.
  const geo::LoranTimeDifferences_t exact = grid.ComputeTimeDifferences(Radians(41, -74));
  EXPECT_NEAR(td1, exact.td1, 0.05);
  EXPECT_NEAR(td2, exact.td2, 0.05);
}

TEST(LoranTD, ReadsOnlyItsOwnChainAndStations) {
  const geo::LoranTD_t grid = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX);
  struct Case_t {
    const wchar_t* text;
    unsigned message;
  };
  // The text is checked from left to right and the first fault decides the message. 5363 is a GRI
  // that is absent or not this chain's, and 5364 is stations that are absent, in lower case or in
  // the other order. 5249 and 5251 are a missing first and second TD, 5250 and 5252 a negative
  // one.
  const Case_t cases[] = {
      {L"9960 w x 13797.2 26969.9", 5364}, {L"9970 W X 13797.2 26969.9", 5363},
      {L"9960 W X -1 26969.9", 5250},      {L"", 5363},
      {L"GRI 9960 W X 1 2", 5363},         {L"9960 W", 5364},
      {L"9960 X W 13797.2 26969.9", 5364}, {L"9960 W X", 5249},
      {L"9960 W X 15000", 5251},           {L"9960 W X 15000 -3", 5252},
  };
  for (const Case_t& c : cases) EXPECT_EQ(ParseFailure(grid, c.text), c.message) << c.text;
}

TEST(LoranTD, TimeDifferencesWithoutAPositionAreRefused) {
  const geo::LoranTD_t grid = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX);
  // No point lies 13797 microseconds nearer to W than to the master (the two
  // are far less apart), nor anywhere near these values.
  for (const wchar_t* text : {L"9960 W X 0 0", L"9960 W X 1e300 5", L"9960 W X 90000 90000"}) {
    // These texts are well formed and name the right chain and stations, so they pass every check
    // of the wording. The refusal comes from the solving step, which must give up rather than
    // return a poor position.
    EXPECT_EQ(ParseFailure(grid, text), 5412u) << text;
    EXPECT_EQ(geotest::FailureText(grid, text), L"The time differences give no position in this chain.");
  }
}

struct Place_t {
  geo::LoranChainType_t chain;
  geo::LoranStationType_t first, second;
  double latitude, longitude;
};

// Two TDs can fit two different points on the earth, and the tests want the original point back. A
// new row therefore needs a place where the solver settles on that same point, and a pair of
// stations that its chain has.
const Place_t kPlaces[] = {
    {kChain27, geo::kLoranStationW, geo::kLoranStationX, 41.0, -74.0},
    {kChain27, geo::kLoranStationW, geo::kLoranStationX, 43.5, -70.5},
    {kChain27, geo::kLoranStationY, geo::kLoranStationZ, 38.0, -80.0},
    {kChain22, geo::kLoranStationW, geo::kLoranStationY, 42.0, -90.0},
    {kChain28, geo::kLoranStationW, geo::kLoranStationX, 63.0, -20.0},
    {static_cast<geo::LoranChainType_t>(5), geo::kLoranStationX, geo::kLoranStationY, 48.0, -3.0},
    // Chain 29 spans the 180th meridian.
    {kChain29, geo::kLoranStationX, geo::kLoranStationY, 58.0, -175.0},
    {kChain29, geo::kLoranStationX, geo::kLoranStationZ, 55.0, -165.0},
    {kChain29, geo::kLoranStationY, geo::kLoranStationZ, 60.0, -170.0},
};

TEST(LoranTD, PositionToTimeDifferencesAndBack) {
  for (const Place_t& place : kPlaces) {
    const geo::LoranTD_t grid = LoranGrid(place.chain, place.first, place.second);
    const geo::LoranTimeDifferences_t td = grid.ComputeTimeDifferences(Radians(place.latitude, place.longitude));
    geo::RadianPosition_t solved;
    ASSERT_TRUE(grid.SolvePosition(solved, td.td1, td.td2)) << place.chain << " " << place.latitude;
    // Putting the solution through the forward calculation separates two kinds of error: these
    // limits show how well the solver met the TDs, while the distance below shows whether it found
    // the right point. At the speed of light 0.01 microseconds is about 3 metres of path.
    const geo::LoranTimeDifferences_t back = grid.ComputeTimeDifferences(solved);
    EXPECT_NEAR(back.td1, td.td1, 0.01) << place.chain << " " << place.latitude;
    EXPECT_NEAR(back.td2, td.td2, 0.01) << place.chain << " " << place.latitude;
    EXPECT_LT(geotest::Metres(solved.ToPosition(), At(place.latitude, place.longitude)), 50.0)
        << place.chain << " " << place.latitude;
    // TDs say nothing about height, so the solved position must leave it unset instead of claiming
    // 0.
    EXPECT_FALSE(solved.height.IsSet());
  }
}

TEST(LoranTD, TextToPositionAndBack) {
  for (const Place_t& place : kPlaces) {
    const geo::LoranTD_t grid = LoranGrid(place.chain, place.first, place.second);
    const geo::Position_t p = At(place.latitude, place.longitude);
    const geo::PositionText_t text = grid.Format(p, geotest::Wgs84());
    const geo::Position_t read = grid.Parse(text, geotest::Wgs84());
    // A tenth of a microsecond is some tens of metres on the ground.
    EXPECT_LT(geotest::Metres(read, p), 200.0) << text.text;
    // Reading the rounded text and writing it again must give the same tenths, so repeated editing
    // does not make a position creep.
    EXPECT_EQ(grid.Format(read, geotest::Wgs84()).text, text.text);
  }
}

TEST(LoranTD, OffsetsShiftTheTextNotThePosition) {
  const geo::LoranTD_t plain = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX);
  const geo::LoranTD_t offset = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX, 10, -10);
  const geo::RadianPosition_t r = Radians(41, -74);
  const geo::LoranTimeDifferences_t a = plain.ComputeTimeDifferences(r);
  const geo::LoranTimeDifferences_t b = offset.ComputeTimeDifferences(r);
  // The offsets are added to the finished TDs, so the difference is the offset itself, with its
  // sign. Parse has to take them off again before solving: 10 microseconds is about 3 km of path,
  // far outside the 200 metres allowed below.
  EXPECT_NEAR(b.td1 - a.td1, 10.0, 1e-9);
  EXPECT_NEAR(b.td2 - a.td2, -10.0, 1e-9);
  const geo::Position_t p = At(41, -74);
  const geo::Position_t read = offset.Parse(offset.Format(p, geotest::Wgs84()), geotest::Wgs84());
  EXPECT_LT(geotest::Metres(read, p), 200.0);
}

TEST(LoranTD, OnATransmitterTheSlopesStayFinite) {
  const geo::LoranTD_t grid = LoranGrid(kChain27, geo::kLoranStationW, geo::kLoranStationX);
  const geo::RadianPosition_t& master = geo::GetLoranMaster(kChain27);
  const geo::LoranTimeDifferences_t td = grid.ComputeTimeDifferences(master);
  // At a transmitter the distance to it is 0 and has no direction, so a slope formula that divides
  // by that distance would give 0/0. The a values must stay finite because one bad slope would
  // ruin a solution that starts from or passes through this point.
  for (double v : {td.td1, td.td2, td.a11, td.a12, td.a21, td.a22}) EXPECT_TRUE(std::isfinite(v));
  // There the master's arc is 0, so each TD is the arc to its secondary plus
  // the delay.
  geo::RadianPosition_t solved;
  ASSERT_TRUE(grid.SolvePosition(solved, td.td1, td.td2));
  EXPECT_LT(geotest::Metres(solved.ToPosition(), master.ToPosition()), 50.0);
}

// The same propagation model on GeographicLib's geodesic distances.
void ReferenceTds(const geo::LoranTD_t& grid, double latitude, double longitude, double& td1, double& td2) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  // The radius depends only on the receiver's latitude and is used for all three arcs. It runs
  // from about 6356788 metres at the equator, through 6378137 at 45 degrees, to about 6399486 at
  // the poles.
  const double radius = (1.0 - 0.0033471899950706582 * std::cos(2.0 * latitude / geo::kDegreesPerRadian)) * 6378137.0;
  // The station tables are in radians but Geodesic::Inverse takes degrees. It returns metres,
  // which the radius turns into an arc in radians.
  const auto arc = [&](double lat, double lon) {
    double s12 = 0;
    wgs84.Inverse(latitude, longitude, lat * geo::kDegreesPerRadian, lon * geo::kDegreesPerRadian, s12);
    return s12 / radius;
  };
  const geo::RadianPosition_t& m = geo::GetLoranMaster(grid.GetChain());
  const geo::LoranSecondary_t& s1 = geo::GetLoranSecondary(grid.GetChain(), grid.GetFirstStation());
  const geo::LoranSecondary_t& s2 = geo::GetLoranSecondary(grid.GetChain(), grid.GetSecondStation());
  const double sigmaM = arc(m.latitude, m.longitude);
  // The tables hold the delay as an angle, so it is added to the arcs before scaling. 21282.339
  // microseconds per radian is the reciprocal of 4.698731657267558e-05: a delay of 13797.20 is
  // stored as about 0.64829 and comes back as 13797.20 here.
  td1 = (arc(s1.latitude, s1.longitude) + s1.delay - sigmaM) * 21282.339 + grid.GetFirstOffset();
  td2 = (arc(s2.latitude, s2.longitude) + s2.delay - sigmaM) * 21282.339 + grid.GetSecondOffset();
}

TEST(LoranTD, AgreesWithGeodesicDistances) {
  for (const Place_t& place : kPlaces) {
    // Offsets that differ in size and sign would expose a swap of the two or a lost sign, which
    // zeros would hide.
    const geo::LoranTD_t grid = LoranGrid(place.chain, place.first, place.second, 3.5, -2.5);
    const geo::LoranTimeDifferences_t td = grid.ComputeTimeDifferences(Radians(place.latitude, place.longitude));
    double td1 = 0, td2 = 0;
    ReferenceTds(grid, place.latitude, place.longitude, td1, td2);
    EXPECT_NEAR(td.td1, td1, 0.1) << place.chain << " " << place.latitude;
    EXPECT_NEAR(td.td2, td2, 0.1) << place.chain << " " << place.latitude;
  }
}

}  // namespace
