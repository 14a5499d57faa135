/*
 * Checks how geo::Settings_t loads, repairs, stores and applies the user's datum, grid, heading
 * and magnetic variation. Each test that needs a store builds a SettingsRegistry_t, plants values
 * if it wants some, and only then constructs Settings_t, because loading, repair and carrying over
 * old names happen in that constructor. The results are then read from two sides: the bytes in the
 * registry and the program-wide choices behind functions such as GetDefaultDatum(),
 * GetDefaultGrid() and GetUserMagVar(). Those choices outlive a single test, so a test either
 * builds its own settings first or compares against whatever is current.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "geo/GEO_Datum.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_UserMagHeading.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

// The settings key of a registry store of its own, as a first start finds it.
struct SettingsRegistry_t {
  // Kept beside the keys because Writes() reads the counters of the store itself.
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t key;
  // A constructor cannot use the ASSERT macros of gtest, which return from the function, so a
  // failed Open is only recorded and the body goes on.
  SettingsRegistry_t() {
    const auto path = vdtest::MakeTempDir("geosettings") / "registry.sqlite";
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    key = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings");
  }
  // Makes a new key object at each call. Tests also use it to plant values in a subkey before any
  // Settings_t has been built.
  win::RegKey_t Sub(const wchar_t* name) const { return win::RegKey_t(key, name); }
  // Stores the raw bytes of the value, so T decides the stored size. That is why callers spell out
  // T: a plain 2 for Geoid would be deduced as int and take four bytes instead of one.
  template <class T>
  void Put(const win::RegKey_t& k, const wchar_t* name, T value) const {
    k.SetValue(name, win::kRegBinary, &value, sizeof value);
  }
  template <class T>
  std::optional<T> Get(const win::RegKey_t& k, const wchar_t* name) const {
    // The check has to come first, because value below starts uninitialised. An absent value
    // becomes nullopt, which compares unequal to any number a test expects.
    if (!k.HasValue(name)) return std::nullopt;
    T value;
    k.GetValue(name, win::kRegBinary, &value, sizeof value);
    return value;
  }
  // An absent value reads as -99, which no test here expects, so a setting that was never written
  // shows up as a mismatch and not as a plausible zero. Double() follows the same rule.
  std::int32_t Int(const wchar_t* name) const { return Get<std::int32_t>(key, name).value_or(-99); }
  std::int32_t Int(const wchar_t* sub, const wchar_t* name) const { return Get<std::int32_t>(Sub(sub), name).value_or(-99); }
  double Double(const wchar_t* sub, const wchar_t* name) const { return Get<double>(Sub(sub), name).value_or(-99); }
  // Counts value writes in the whole store, so it is only useful as a difference between two
  // moments.
  std::uint64_t Writes() const { return store->GetStatistics().valueWrites; }
};

// Counts notifications, so that a test can tell a call that informed its listeners from one that
// wrote to the store.
struct SettingsCounter_t : geo::SettingsListener_t {
  int calls = 0;
  void OnSettingsChanged() override { ++calls; }
};

// With nothing stored, the constructor must both write each default and make it current. The first
// half reads the registry, the second half the objects: DatumId 124 goes with WGS 84, GridId 16
// with the degrees and minutes grid, HeadingType 2 with kHeadingTrue.
TEST(Settings, AnEmptyStoreGetsEveryDefault) {
  const SettingsRegistry_t s;
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(s.Int(L"DatumId"), 124);
  EXPECT_EQ(s.Int(L"GridId"), 16);
  EXPECT_EQ(s.Int(L"HeadingType"), 2);
  EXPECT_EQ(s.Get<double>(s.key, L"UserMagVar"), 0.0);
  EXPECT_EQ(s.Double(L"User Datum", L"DeltaX"), 0.0);
  EXPECT_EQ(s.Double(L"User Datum", L"DeltaY"), 0.0);
  EXPECT_EQ(s.Double(L"User Datum", L"DeltaZ"), 0.0);
  // The byte 1 goes with a user datum whose ShiftsHeight() is false, as checked below. A datum
  // built with true as its last argument stores 0, see SettersStoreAndFollowTheCurrentChoice.
  EXPECT_EQ(s.Get<std::uint8_t>(s.Sub(L"User Datum"), L"Geoid"), 1);
  // The WGS 84 ellipsoid: 6378137 m and a flattening of 1/298.257223563. Both are compared
  // exactly, so the doubles must come through the registry bit for bit.
  EXPECT_EQ(s.Double(L"User Datum", L"SemiMajorAxis"), 6378137.0);
  EXPECT_EQ(s.Double(L"User Datum", L"Flatness"), 0.0033528106647474805);
  EXPECT_EQ(s.Double(L"User Grid", L"Lon0"), 0.0);
  EXPECT_EQ(s.Double(L"User Grid", L"Scale"), 1.0);
  EXPECT_EQ(s.Double(L"User Grid", L"FalseEasting"), 0.0);
  EXPECT_EQ(s.Double(L"User Grid", L"FalseNorthing"), 0.0);
  EXPECT_EQ(s.Int(L"Loran TD", L"Chain"), 22);
  EXPECT_EQ(s.Int(L"Loran TD", L"Station1"), 1);
  EXPECT_EQ(s.Int(L"Loran TD", L"Station2"), 3);
  EXPECT_EQ(s.Double(L"Loran TD", L"Offset1"), 0.0);
  EXPECT_EQ(s.Double(L"Loran TD", L"Offset2"), 0.0);

  EXPECT_EQ(geo::GetDefaultDatum(), geo::GetWgs84Datum());
  // Compares addresses, not contents: the current grid has to be this very object. The cast takes
  // the address as the Grid_t base, the type GetDefaultGrid() refers to.
  EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&geo::GetLatLonDegMinsGrid()));
  EXPECT_EQ(settings.GetHeadingType(), geo::kHeadingTrue);
  EXPECT_EQ(settings.GetUserDatum().GetId(), geo::kDatumUser);
  EXPECT_FALSE(settings.GetUserDatum().ShiftsHeight());
  EXPECT_EQ(settings.GetLoranTD().GetChain(), 22);
}

// The ids 127, 31 and 27 choose the user datum, the Loran grid and the user grid. The two grids
// live inside the Settings_t object, so the current grid points into it and must let go when it is
// destroyed.
TEST(Settings, StoredChoicesBecomeCurrent) {
  const SettingsRegistry_t s;
  s.Put<std::int32_t>(s.key, L"DatumId", 127);
  s.Put<std::int32_t>(s.key, L"GridId", 31);
  {
    // The inner block ends the life of this object while the registry stays, which lets the next
    // check see what the current grid falls back to.
    const geo::Settings_t settings(s.key);
    EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumUser);
    EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&settings.GetLoranTD()));
  }
  // Gone with its settings: the grid heading no longer points at it.
  EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&geo::GetLatLonDegMinsGrid()));
  s.Put<std::int32_t>(s.key, L"GridId", 27);
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&settings.GetUserGrid()));
}

// Every planted number lies outside what its setting accepts; heading kinds, for instance, run
// from 0 to 4, so 5 is the first one beyond. Loading does not throw but falls back to the default,
// and reading the registry afterwards proves that the default was also written back.
TEST(Settings, ValuesOutOfRangeAreReset) {
  const SettingsRegistry_t s;
  s.Put<std::int32_t>(s.key, L"DatumId", 130);
  s.Put<std::int32_t>(s.key, L"GridId", 39);
  s.Put<std::int32_t>(s.key, L"HeadingType", 5);
  s.Put<std::int32_t>(s.Sub(L"Loran TD"), L"Chain", 30);
  s.Put<std::int32_t>(s.Sub(L"Loran TD"), L"Station1", -1);
  s.Put<std::uint8_t>(s.Sub(L"User Datum"), L"Geoid", 2);
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(s.Int(L"DatumId"), 124);
  EXPECT_EQ(s.Int(L"GridId"), 16);
  EXPECT_EQ(s.Int(L"HeadingType"), 2);
  EXPECT_EQ(s.Int(L"Loran TD", L"Chain"), 22);
  EXPECT_EQ(s.Int(L"Loran TD", L"Station1"), 1);
  EXPECT_EQ(s.Get<std::uint8_t>(s.Sub(L"User Datum"), L"Geoid"), 1);
}

// Older stores held names as text and offsets as 32-bit integers under names with a space. Loading
// translates them to the present values, for example "Tokyo" to DatumId 119 and the integer 500000
// to the double 500000.0, and deletes the old entries so that they cannot override a later choice.
TEST(Settings, OlderNamesAreCarriedOverAndDeleted) {
  const SettingsRegistry_t s;
  s.key.SetStringValue(L"Datum", L"Tokyo");
  s.key.SetStringValue(L"Grid", L"RT90");
  s.key.SetStringValue(L"Heading", L"User Magnetic Variation");
  s.Put<std::int32_t>(s.Sub(L"User Grid"), L"False Easting", 500000);
  s.Put<std::int32_t>(s.Sub(L"User Grid"), L"False Northing", -20);
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(s.Int(L"DatumId"), 119);
  EXPECT_EQ(s.Int(L"GridId"), 16);  // RT90 has no stored name
  EXPECT_EQ(s.Int(L"HeadingType"), 3);
  // The old Grid entry goes too, although its text could not be translated and the default 16 was
  // taken.
  for (const wchar_t* name : {L"Datum", L"Grid", L"Heading"}) EXPECT_FALSE(s.key.HasValue(name)) << name;
  EXPECT_EQ(s.Double(L"User Grid", L"FalseEasting"), 500000.0);
  EXPECT_EQ(s.Double(L"User Grid", L"FalseNorthing"), -20.0);
  EXPECT_FALSE(s.Sub(L"User Grid").HasValue(L"False Easting"));
  EXPECT_EQ(settings.GetUserGrid().GetFalseEasting(), 500000.0);
  EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumTokyo);
  EXPECT_EQ(settings.GetHeadingType(), geo::kHeadingUserMag);
}

// Each number here is valid by itself; only the combination is wrong. The range check therefore
// lets it pass, and a second check against the stations of the chosen chain has to catch it.
TEST(Settings, AStationTheChainLacksIsRepairedAtLoad) {
  const SettingsRegistry_t s;
  // Only the chain is planted, so Station2 starts from its default of 3 and is then replaced by X,
  // which is stored as 2.
  s.Put<std::int32_t>(s.Sub(L"Loran TD"), L"Chain", 28);  // W and X only; the stored Y is not there
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(settings.GetLoranTD().GetFirstStation(), geo::kLoranStationW);
  EXPECT_EQ(settings.GetLoranTD().GetSecondStation(), geo::kLoranStationX);
  EXPECT_EQ(s.Int(L"Loran TD", L"Station2"), geo::kLoranStationX);
  // The grid works: no coordinate of a missing station takes part.
  const geo::Position_t p(static_cast<std::int32_t>(63 * geo::kSemicirclesPerDegree),
                          static_cast<std::int32_t>(-20 * geo::kSemicirclesPerDegree));
  const geo::PositionText_t text = settings.GetLoranTD().Format(p, geo::GetWgs84Datum());
  // rfind with start 0 can match only at the very beginning, so this is a "starts with" test. The
  // time differences after the prefix are left open.
  EXPECT_EQ(text.text.rfind(L"9980 W X ", 0), 0u) << text.text;
}

// These values have the right size and type but cannot describe a projection, an ellipsoid, an
// offset or an angle. Each is replaced by its default in the registry and in the live object
// alike.
TEST(Settings, MeaninglessParametersAreResetAtLoad) {
  const SettingsRegistry_t s;
  s.Put<double>(s.Sub(L"User Grid"), L"Scale", 0.0);
  s.Put<double>(s.Sub(L"User Datum"), L"SemiMajorAxis", -5.0);
  // NaN is unequal to everything, itself included, so the comparison with 0.0 below can pass only
  // if it was really replaced.
  s.Put<double>(s.Sub(L"Loran TD"), L"Offset1", NAN);
  s.Put<double>(s.key, L"UserMagVar", INFINITY);
  const geo::Settings_t settings(s.key);
  EXPECT_EQ(s.Double(L"User Grid", L"Scale"), 1.0);
  EXPECT_EQ(settings.GetUserGrid().GetScaleFactor(), 1.0);
  EXPECT_EQ(s.Double(L"User Datum", L"SemiMajorAxis"), 6378137.0);
  EXPECT_EQ(settings.GetUserDatum().GetSemiMajorAxis(), 6378137.0);
  EXPECT_EQ(s.Double(L"Loran TD", L"Offset1"), 0.0);
  EXPECT_EQ(s.Get<double>(s.key, L"UserMagVar"), 0.0);
  EXPECT_EQ(geo::GetUserMagVar(), 0.0);
}

// The variation is kept in the range from -180 up to but not including 180: 190 becomes 190 - 360
// = -170, and 180 becomes -180.
TEST(Settings, MagneticVariationIsStoredNormalised) {
  const SettingsRegistry_t s;
  geo::Settings_t settings(s.key);
  SettingsCounter_t counter;
  settings.AddListener(&counter);
  settings.SetUserMagVar(190);
  EXPECT_EQ(s.Get<double>(s.key, L"UserMagVar"), -170.0);
  EXPECT_EQ(geo::GetUserMagVar(), -170.0);
  settings.SetUserMagVar(180);
  EXPECT_EQ(s.Get<double>(s.key, L"UserMagVar"), -180.0);
  // Setting -180 again changes nothing, so the store must not be written. The listener is told all
  // the same: three accepted calls give three notifications.
  const std::uint64_t writes = s.Writes();
  settings.SetUserMagVar(-180);
  EXPECT_EQ(s.Writes(), writes);
  EXPECT_EQ(counter.calls, 3);
  // NaN is refused before anything is changed, so the last good value stays current.
  EXPECT_THROW(settings.SetUserMagVar(NAN), glo::OutOfRange_t);
  EXPECT_EQ(geo::GetUserMagVar(), -180.0);
  // The counter is declared after the settings and so is destroyed first; it has to leave the
  // listener list before that.
  settings.RemoveListener(&counter);
}

// For datum, user grid and Loran grid the order is the same: first make the kind current, then
// replace its parameters. The program-wide choice must show the new parameters without being
// selected again.
TEST(Settings, SettersStoreAndFollowTheCurrentChoice) {
  const SettingsRegistry_t s;
  geo::Settings_t settings(s.key);
  settings.SetDatum(geo::kDatumUser);
  // Every parameter differs from its default, so a field the setter forgot to store would show.
  const geo::Datum_t mine(geo::kDatumUser, 6378388.0, 1 / 297.0, -87, -98, -121, true);
  settings.SetUserDatum(mine);
  EXPECT_EQ(geo::GetDefaultDatum(), mine);
  EXPECT_EQ(s.Int(L"DatumId"), 127);
  EXPECT_EQ(s.Double(L"User Datum", L"DeltaX"), -87.0);
  EXPECT_EQ(s.Get<std::uint8_t>(s.Sub(L"User Datum"), L"Geoid"), 0);
  EXPECT_EQ(s.Double(L"User Datum", L"SemiMajorAxis"), 6378388.0);
  EXPECT_THROW(settings.SetUserDatum(geo::Datum_t(geo::kDatumUser, 0, 0, 0, 0, 0)), glo::OutOfRange_t);
  // A refused datum must leave the previous one untouched.
  EXPECT_EQ(settings.GetUserDatum(), mine);

  settings.SetGrid(geo::kGridUser);
  settings.SetUserGrid(geo::UserGrid_t(geo::kGridUser, -3, 0.9996, 500000, 0));
  EXPECT_EQ(s.Int(L"GridId"), 27);
  // Compared with a tolerance, since the longitude need not survive conversion bit for bit; the
  // other parameters are checked exactly.
  EXPECT_NEAR(s.Double(L"User Grid", L"Lon0"), -3.0, 1e-12);
  EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&settings.GetUserGrid()));

  settings.SetGrid(geo::kGridLoranTD);
  settings.SetLoranTD(geo::LoranTD_t(geo::LoranTDSettings_t{static_cast<geo::LoranChainType_t>(27),
                                                            geo::kLoranStationW, geo::kLoranStationX, 1.5, -2}));
  EXPECT_EQ(s.Int(L"Loran TD", L"Chain"), 27);
  EXPECT_EQ(s.Int(L"Loran TD", L"Station2"), 2);
  EXPECT_EQ(s.Double(L"Loran TD", L"Offset2"), -2.0);
  std::wstring text;
  const geo::Position_t p(static_cast<std::int32_t>(41 * geo::kSemicirclesPerDegree),
                          static_cast<std::int32_t>(-74 * geo::kSemicirclesPerDegree));
  // Formats through the current grid and not through settings, which proves that the replaced
  // chain is the one in use: chain 27 writes 9960, where chain 28 in the earlier test writes 9980.
  EXPECT_EQ(geo::GetDefaultGrid().Format(p, geo::GetDefaultDatum()).text.rfind(L"9960 W X ", 0), 0u);

  settings.SetHeadingType(geo::kHeadingGrid);
  EXPECT_EQ(s.Int(L"HeadingType"), 1);
  EXPECT_EQ(&settings.GetCurrentHeading(), geo::GetHeading(geo::kHeadingGrid));
  // The same 39 that loading quietly resets is an assertion here: a bad stored value is data to
  // repair, a bad argument is a programming error.
  EXPECT_THROW(settings.SetGrid(static_cast<geo::Grids_t>(39)), glo::Assert_t);
  EXPECT_THROW(settings.SetHeadingType(static_cast<geo::Headings_t>(7)), glo::Assert_t);
  settings.SetGrid(geo::kGridUtm);  // leave the program's grid heading on a built-in grid
}

// An unknown heading is reported in two ways: GetHeading returns null, while GetHeadingName
// throws.
TEST(Settings, HeadingsBuiltInGridsAndNames) {
  for (int type = 0; type <= 4; ++type) {
    const geo::HeadingIntf_t* heading = geo::GetHeading(static_cast<geo::Headings_t>(type));
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetKind(), type);
  }
  EXPECT_EQ(geo::GetHeading(static_cast<geo::Headings_t>(5)), nullptr);
  EXPECT_EQ(geo::GetHeadingName(geo::kHeadingUserMag), L"User Magnetic Variation");
  EXPECT_THROW(geo::GetHeadingName(static_cast<geo::Headings_t>(5)), geo::HeadingNameNotFound_t);
  // Starts as true so that the false below can only come from the call; the next lookup then has
  // to turn it back to true. The Loran grid belongs to a Settings_t and is not built in, so the
  // lookup returns the degrees and minutes grid as a substitute.
  bool found = true;
  EXPECT_EQ(&geo::GetBuiltInGrid(geo::kGridLoranTD, found), static_cast<const geo::Grid_t*>(&geo::GetLatLonDegMinsGrid()));
  EXPECT_FALSE(found);
  EXPECT_EQ(geo::GetBuiltInGrid(geo::kGridUtm, found).GetId(), geo::kGridUtm);
  EXPECT_TRUE(found);
}

// Builds no settings of its own. The expected text comes from whichever grid and datum are
// current, so the test holds in any order of tests.
TEST(Settings, FormatPositionUsesTheCurrentGridAndDatum) {
  const geo::Position_t p(static_cast<std::int32_t>(41.5 * geo::kSemicirclesPerDegree),
                          static_cast<std::int32_t>(-74.25 * geo::kSemicirclesPerDegree));
  std::wstring text;
  EXPECT_EQ(&geo::FormatPosition(text, p), &text);
  EXPECT_EQ(text, geo::GetDefaultGrid().Format(p, geo::GetDefaultDatum()).text);
  EXPECT_FALSE(text.empty());
}

}  // namespace
