/*
 * Checks display settings, the map font and the display flags of single features against a
 * registry key of the test's own: what first use writes, how stored bytes are read, and who hears
 * of a change. Each test opens a SettingsStore_t, works on its key and compares raw bytes or the
 * number of writes with what getters and listeners report. The constructors of settings and font
 * both load and write, so bytes that a test wants loaded must be stored before the object is
 * built.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MAP_SettingsTestSupport.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"

namespace {

using maptest::Bytes_t;
using maptest::SettingsStore_t;

// Counts the two notices apart, so that a step shows which one was sent. Assigning {} zeroes the
// counts in the same object, and as listeners are registered by pointer, it stays registered.
struct CountingListener_t : map::DisplaySettingsListener_t {
  int detail = 0;
  int settings = 0;
  void OnDetailChanged() override { ++detail; }
  void OnDisplaySettingsChanged() override { ++settings; }
};

TEST(DisplaySettings, AFirstStartWritesEveryValueWithItsDefault) {
  const SettingsStore_t s;
  const map::DisplaySettings_t settings(s.key);
  EXPECT_EQ(s.Stored(L"DisplayServices", 4), (Bytes_t{0, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"DisplaySectors", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(L"DrawDetailedMaps", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(L"Detail", 4), (Bytes_t{0, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"RenderingQuality", 4), (Bytes_t{0, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"LabelQuantity", 4), (Bytes_t{0, 0, 0, 0}));
  // The 1 is kIconNormal. Numbers take four bytes, lowest first, so the exaggeration of 100 below
  // is stored as 100, 0, 0, 0.
  EXPECT_EQ(s.Stored(L"IconSize", 4), (Bytes_t{1, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"ElevationExaggeration", 4), (Bytes_t{100, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"NavaidType", 4), (Bytes_t{0, 0, 0, 0}));
  // These eight bytes are the double 1.0, 0x3FF0000000000000, with the lowest byte first.
  EXPECT_EQ(s.Stored(L"SafetyContourDepth", 8), (Bytes_t{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(s.Stored(L"DemShading", 1), (Bytes_t{1}));
  // Stored reads only REG_BINARY values of exactly the size given.
  // The two switches of the top-level items of groups 0 and 1.
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\0\\235"), L"235", 1), (Bytes_t{1}));
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\1\\236"), L"236", 1), (Bytes_t{1}));
  EXPECT_EQ(settings.GetIconSize(), map::DisplaySettings_t::kIconNormal);
  EXPECT_EQ(settings.GetElevationExaggeration(), 100);
  EXPECT_EQ(settings.GetSafetyContourDepth(), 1.0);
  EXPECT_TRUE(settings.GetDemShading());
  EXPECT_TRUE(settings.WantsDetailedMaps());
}

TEST(DisplaySettings, StoredValuesOutsideTheirRangesAreReplacedByTheDefaults) {
  struct Case_t {
    const wchar_t* name;
    Bytes_t stored;
    Bytes_t afterLoad;
  };
  // Four-byte numbers are signed: four times 0xFF is -1, and a first byte of 0xFD or 0xFC makes it
  // -3 or -4. Detail thus keeps -3 and 3 but refuses -4 and 4, and ElevationExaggeration keeps 0
  // and 200 but refuses -1 and 201. A switch accepts 0 and 1; 2 or 7 turns into its default 1. The
  // last row is the double -1.0, which stays.
  const Case_t cases[] = {
      {L"DisplayServices", {3, 0, 0, 0}, {0, 0, 0, 0}},
      {L"DisplayServices", {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
      {L"DisplayServices", {2, 0, 0, 0}, {2, 0, 0, 0}},
      {L"DisplaySectors", {2}, {1}},
      {L"DisplaySectors", {0}, {0}},
      {L"DrawDetailedMaps", {7}, {1}},
      {L"Detail", {4, 0, 0, 0}, {0, 0, 0, 0}},
      {L"Detail", {0xFC, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
      {L"Detail", {0xFD, 0xFF, 0xFF, 0xFF}, {0xFD, 0xFF, 0xFF, 0xFF}},
      {L"Detail", {3, 0, 0, 0}, {3, 0, 0, 0}},
      {L"IconSize", {4, 0, 0, 0}, {1, 0, 0, 0}},
      {L"IconSize", {0xFE, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 0}},
      {L"IconSize", {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {L"RenderingQuality", {2, 0, 0, 0}, {0, 0, 0, 0}},
      {L"RenderingQuality", {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {L"LabelQuantity", {0xFE, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
      {L"LabelQuantity", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {L"ElevationExaggeration", {201, 0, 0, 0}, {100, 0, 0, 0}},
      {L"ElevationExaggeration", {200, 0, 0, 0}, {200, 0, 0, 0}},
      {L"ElevationExaggeration", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {L"ElevationExaggeration", {0xFF, 0xFF, 0xFF, 0xFF}, {100, 0, 0, 0}},
      {L"NavaidType", {2, 0, 0, 0}, {0, 0, 0, 0}},
      {L"NavaidType", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {L"DemShading", {2}, {1}},
      {L"DemShading", {0}, {0}},
      // Never checked.
      {L"SafetyContourDepth", {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::wstring(c.name) + L" " + std::to_wstring(c.stored[0]));
    const SettingsStore_t s;
    s.Store(c.name, c.stored);
    const map::DisplaySettings_t settings(s.key);
    // Looks into the store instead of asking a getter: loading also overwrites a refused value
    // there, so the next start finds the default.
    EXPECT_EQ(s.Stored(c.name, static_cast<std::uint32_t>(c.afterLoad.size())), c.afterLoad);
  }
}

TEST(DisplaySettings, SettersStoreAndNotifyOnlyAChange) {
  const SettingsStore_t s;
  map::DisplaySettings_t settings(s.key);
  CountingListener_t listener;
  settings.AddListener(&listener);
  settings.AddListener(&listener);  // once is enough

  struct Step_t {
    const char* what;
    std::function<void()> set;
    // The expected numbers of OnDetailChanged and OnDisplaySettingsChanged notices. Their sum is 0
    // or 1 and also tells whether a write is expected.
    int detail;
    int settings;
  };
  // The steps run in order on one object. Each "equal" step sets the default that is still in
  // force, and the step after it makes the change. Detail alone reports through OnDetailChanged.
  const Step_t steps[] = {
      {"services equal", [&] { settings.SetDisplayServices(map::DisplaySettings_t::kDisplayAuto); }, 0, 0},
      {"services off", [&] { settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOff); }, 0, 1},
      {"sectors equal", [&] { settings.SetDisplaySectors(true); }, 0, 0},
      {"sectors off", [&] { settings.SetDisplaySectors(false); }, 0, 1},
      {"detail maps equal", [&] { settings.SetDrawDetailedMaps(true); }, 0, 0},
      {"detail maps off", [&] { settings.SetDrawDetailedMaps(false); }, 0, 1},
      {"detail equal", [&] { settings.SetDetail(0); }, 0, 0},
      {"detail 2", [&] { settings.SetDetail(2); }, 1, 0},
      {"icons equal", [&] { settings.SetIconSize(map::DisplaySettings_t::kIconNormal); }, 0, 0},
      {"icons very large", [&] { settings.SetIconSize(map::DisplaySettings_t::kIconVeryLarge); }, 0, 1},
  };
  for (const Step_t& step : steps) {
    SCOPED_TRACE(step.what);
    listener = {};
    const std::uint64_t writes = s.Writes();
    step.set();
    EXPECT_EQ(listener.detail, step.detail);
    EXPECT_EQ(listener.settings, step.settings);
    EXPECT_EQ(s.Writes() - writes, step.detail + step.settings > 0 ? 1u : 0u);
  }
  EXPECT_EQ(s.Stored(L"DisplayServices", 4), (Bytes_t{2, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"DisplaySectors", 1), (Bytes_t{0}));
  EXPECT_EQ(s.Stored(L"DrawDetailedMaps", 1), (Bytes_t{0}));
  EXPECT_EQ(s.Stored(L"Detail", 4), (Bytes_t{2, 0, 0, 0}));
  EXPECT_EQ(s.Stored(L"IconSize", 4), (Bytes_t{3, 0, 0, 0}));

  // A second object reads what the first stored.
  const map::DisplaySettings_t again(s.key);
  EXPECT_EQ(again.GetDisplayServices(), map::DisplaySettings_t::kDisplayOff);
  EXPECT_FALSE(again.GetDisplaySectors());
  EXPECT_EQ(again.GetDetail(), 2);

  settings.RemoveListener(&listener);
  listener = {};
  // This is a real change, from 2 to -3, and goes unheard only because the listener has left.
  settings.SetDetail(-3);
  EXPECT_EQ(listener.detail, 0);
  EXPECT_THROW(settings.AddListener(nullptr), glo::Assert_t);
}

TEST(DisplaySettings, IconScaleFollowsTheSymbolSize) {
  const SettingsStore_t s;
  map::DisplaySettings_t settings(s.key);
  // For a size of 16 the factors come to 0.5, 0.75, 1, 1.25 and 1.5. All results are exact in a
  // float, so they can be compared with EXPECT_EQ.
  const std::pair<map::DisplaySettings_t::IconSize_t, float> cases[] = {
      {map::DisplaySettings_t::kIconVerySmall, 8.0f}, {map::DisplaySettings_t::kIconSmall, 12.0f},
      {map::DisplaySettings_t::kIconNormal, 16.0f},   {map::DisplaySettings_t::kIconLarge, 20.0f},
      {map::DisplaySettings_t::kIconVeryLarge, 24.0f}};
  for (const auto& [size, scaled] : cases) {
    settings.SetIconSize(size);
    EXPECT_EQ(settings.GetIconScale(16.0f), scaled) << size;
  }
}

// Looks at the service types in the group-2 filter when it is told.
struct ServiceFilterListener_t : map::DisplaySettingsListener_t {
  const map::DisplaySettings_t* settings = nullptr;
  std::vector<bool> servicesExcluded;
  void OnDetailChanged() override {}
  void OnDisplaySettingsChanged() override {
    // Asks the filter during the notice itself, so the entry records what a listener finds at that
    // moment; true means that type 41 is refused.
    servicesExcluded.push_back(!settings->GetFeatureSettings().GetGroup2Filter().Accepts(41, 0));
  }
};

TEST(DisplaySettings, AChangeOfServicesRebuildsTheFeatureFiltersBeforeListenersHearOfIt) {
  const SettingsStore_t s;
  map::DisplaySettings_t settings(s.key);
  ServiceFilterListener_t listener;
  listener.settings = &settings;
  settings.AddListener(&listener);
  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOff);
  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOn);
  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOff);
  // Off shuts the services out and On lets them in. If listeners were told before the rebuild, the
  // second entry would still show the filter of the first Off and be true.
  EXPECT_EQ(listener.servicesExcluded, (std::vector<bool>{true, false, true}));
  settings.RemoveListener(&listener);
}

// When it hears of a change, the middle one of three removes itself and
// its two neighbours.
struct LeavingListener_t : CountingListener_t {
  map::DisplaySettings_t* owner = nullptr;
  LeavingListener_t* neighbours = nullptr;  // the array of three, when leaving
  void OnDisplaySettingsChanged() override {
    CountingListener_t::OnDisplaySettingsChanged();
    if (neighbours == nullptr) return;
    // Takes off all three, itself included, while the settings are still going through their
    // listeners.
    for (int i = 0; i < 3; ++i) owner->RemoveListener(&neighbours[i]);
  }
};

TEST(DisplaySettings, AListenerMayLeaveAndSendOthersAwayWhileItIsTold) {
  const SettingsStore_t s;
  map::DisplaySettings_t settings(s.key);
  // Told in the order of their addresses: [0] before the middle one, [2] after.
  LeavingListener_t three[3];
  three[1].owner = &settings;
  three[1].neighbours = three;
  for (LeavingListener_t& l : three) settings.AddListener(&l);
  settings.SetDisplaySectors(false);
  EXPECT_EQ(three[0].settings, 1);
  EXPECT_EQ(three[1].settings, 1);
  // Removed before its turn came, [2] must not be told any more, since a listener may be destroyed
  // as soon as it is removed.
  EXPECT_EQ(three[2].settings, 0);
  settings.SetDisplaySectors(true);
  EXPECT_EQ(three[0].settings + three[1].settings + three[2].settings, 2);
}

TEST(DisplaySettings, UserMapModeTurnsDetailMapsOffWithoutStoringAnything) {
  const SettingsStore_t s;
  map::DisplaySettings_t settings(s.key);
  const std::uint64_t writes = s.Writes();
  // The mode lies over the stored switch without changing it: WantsDetailedMaps turns false,
  // GetDrawDetailedMaps keeps the user's choice, and leaving the mode brings that choice back.
  settings.SetUserMapMode(true);
  EXPECT_FALSE(settings.WantsDetailedMaps());
  EXPECT_TRUE(settings.GetDrawDetailedMaps());
  settings.SetUserMapMode(false);
  EXPECT_TRUE(settings.WantsDetailedMaps());
  EXPECT_EQ(s.Writes(), writes);
}

// Fixes weight, italics, quality and pitch, so that two results differ only in face and height.
// The structure starts zeroed, which leaves the fields not set here at 0. In Win32 a negative
// height means the character height rather than the cell height.
LOGFONTW Font(const std::wstring& face, std::int32_t height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = 700;
  font.lfItalic = 1;
  font.lfCharSet = 0;
  font.lfQuality = 2;
  font.lfPitchAndFamily = 0x22;
  gdi::SetFaceName(font, face);
  return font;
}

struct CountingFontListener_t : map::FontListener_t {
  int changes = 0;
  void OnFontChanged() override { ++changes; }
};

TEST(MapFont, IsStoredAsTheNinetyTwoBytesOfTheWin32Description) {
  const SettingsStore_t s;
  map::MapFont_t font(s.key);
  // A first start writes the default interface font.
  EXPECT_TRUE(map::SameFont(font.Get(), gdi::GetDefaultFont()));
  EXPECT_EQ(s.Stored(L"MapFont", 92).size(), 92u);

  font.Set(Font(L"DejaVu Serif", -16));
  const Bytes_t bytes = s.Stored(L"MapFont", 92);
  EXPECT_EQ(Bytes_t(bytes.begin(), bytes.begin() + 4), (Bytes_t{0xF0, 0xFF, 0xFF, 0xFF}));  // lfHeight -16
  // Height, width, escapement and orientation fill bytes 0 to 15. Then comes the weight 700, which
  // is 0x2BC, as 0xBC, 2, 0, 0, followed by eight single bytes from italic, 1, to quality, 2, and
  // pitch and family, 0x22.
  EXPECT_EQ(Bytes_t(bytes.begin() + 16, bytes.begin() + 28), (Bytes_t{0xBC, 2, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0x22}));
  // The face name starts at byte 28 and has 32 units of two bytes, which ends the description at
  // byte 92.
  EXPECT_EQ(Bytes_t(bytes.begin() + 28, bytes.begin() + 34), (Bytes_t{'D', 0, 'e', 0, 'j', 0}));
  EXPECT_EQ(font.GetHeight(), -16);

  const map::MapFont_t again(s.key);
  EXPECT_EQ(gdi::GetFaceName(again.Get()), L"DejaVu Serif");
  EXPECT_TRUE(map::SameFont(again.Get(), Font(L"DejaVu Serif", -16)));
}

TEST(MapFont, AnEqualFontNeitherWritesNorNotifiesAnotherFaceDoesBoth) {
  const SettingsStore_t s;
  map::MapFont_t font(s.key);
  font.Set(Font(L"DejaVu Sans", -12));
  CountingFontListener_t listener;
  font.AddListener(&listener);

  std::uint64_t writes = s.Writes();
  font.Set(Font(L"DejaVu Sans", -12));
  EXPECT_EQ(listener.changes, 0);
  EXPECT_EQ(s.Writes(), writes);

  // Height and style stay the same, so the face name alone has to make the fonts unequal.
  font.Set(Font(L"DejaVu Sans Mono", -12));
  EXPECT_EQ(listener.changes, 1);
  EXPECT_EQ(s.Writes(), writes + 1);

  font.RemoveListener(&listener);
  font.Set(Font(L"DejaVu Sans", -12));
  EXPECT_EQ(listener.changes, 1);
  EXPECT_THROW(font.AddListener(nullptr), glo::Assert_t);
}

TEST(MapFont, ReadersOnOtherThreadsSeeOneWholeFontOrTheOther) {
  const SettingsStore_t s;
  map::MapFont_t font(s.key);
  const LOGFONTW a = Font(L"DejaVu Sans", -12);
  // Differs from the first font in height, weight and face, so a copy mixed from both matches
  // neither and counts as torn.
  LOGFONTW b = Font(L"DejaVu Serif Condensed", -20);
  b.lfWeight = 400;
  // Has to come before the readers start; they would otherwise meet the default font and count it
  // as torn.
  font.Set(a);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        const LOGFONTW f = font.Get();
        if (!map::SameFont(f, a) && !map::SameFont(f, b)) ++torn;
      }
    });
  }
  // Begins with b because a is in force, so each of the 300 calls is a real change.
  for (int i = 0; i < 300; ++i) font.Set(i % 2 == 0 ? b : a);
  done = true;
  // The readers hold references to locals of this test, so they must have ended before the locals
  // go.
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(MapFont, AStoredFaceWithoutItsEndIsCutInsideTheField) {
  const SettingsStore_t s;
  Bytes_t bytes(92, 0);
  bytes[0] = 0xF5;
  bytes[1] = bytes[2] = bytes[3] = 0xFF;
  // Fills all 32 units of the name with the letter A, high bytes 0, and leaves no terminating
  // zero. Reading must not run past the field: 31 letters remain, and the last unit is given up
  // for the end.
  for (std::size_t i = 28; i < 92; i += 2) bytes[i] = 'A';
  s.Store(L"MapFont", bytes);
  const map::MapFont_t font(s.key);
  EXPECT_EQ(font.GetHeight(), -11);
  EXPECT_EQ(gdi::GetFaceName(font.Get()), std::wstring(31, L'A'));
}

TEST(FeatureDisplayFlags, AreBooleansBelowDisplayFeatureGroupAndCategory) {
  const SettingsStore_t s;
  // Absent: true, and the keys and the value are made.
  EXPECT_TRUE(map::GetFeatureDisplayFlag(s.key, 2, 226, 326));
  const win::RegKey_t spot(s.key, L"DisplayFeature\\2\\226");
  EXPECT_EQ(s.Stored(spot, L"326", 1), (Bytes_t{1}));

  map::SetFeatureDisplayFlag(s.key, 2, 226, 326, false);
  EXPECT_EQ(s.Stored(spot, L"326", 1), (Bytes_t{0}));
  EXPECT_FALSE(map::GetFeatureDisplayFlag(s.key, 2, 226, 326));

  // The setter writes even an unchanged value.
  const std::uint64_t writes = s.Writes();
  // The setters of DisplaySettings_t, by contrast, skip the write when the value is equal.
  map::SetFeatureDisplayFlag(s.key, 2, 226, 326, false);
  EXPECT_EQ(s.Writes(), writes + 1);

  // A top-level item has its own key.
  map::SetFeatureDisplayFlag(s.key, 0, {}, 235, false);
  // Without a category the item's own number names both the key and the value, so 235 appears
  // twice.
  EXPECT_EQ(s.Stored(win::RegKey_t(s.key, L"DisplayFeature\\0\\235"), L"235", 1), (Bytes_t{0}));
  EXPECT_FALSE(map::GetFeatureDisplayFlag(s.key, 0, {}, 235));

  // A byte other than 0 and 1 reads as true and is rewritten as 1.
  const std::uint8_t two = 2;
  // Goes past SetFeatureDisplayFlag, whose bool could not put a 2 into the store.
  spot.SetValue(L"326", win::kRegBinary, &two, 1);
  EXPECT_TRUE(map::GetFeatureDisplayFlag(s.key, 2, 226, 326));
  EXPECT_EQ(s.Stored(spot, L"326", 1), (Bytes_t{1}));
}

}  // namespace
