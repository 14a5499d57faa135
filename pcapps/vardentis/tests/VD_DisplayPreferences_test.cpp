// The Display preference page's model: what it reads, when it writes, and
// what it writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VD_DisplayPreferences.h"
#include "VD_DisplaySettings.h"
#include "VD_Registry.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"
#include "support/TestEnv.h"
#include "win/WIN_RegStore.h"

namespace {

using Page_t = vd::DisplayPreferences_t;
using Bytes_t = std::vector<std::uint8_t>;

// The settings the page works on, in a store of their own whose writes are
// counted.
class DisplayPageTest : public testing::Test {
 protected:
  // Builds the four settings objects over one key in a new store, so a value written through any
  // of them can be read back through another object on the same key. The store lives in its own
  // temporary directory, which keeps values of earlier tests out.
  void SetUp() override {
    const auto path = vdtest::MakeTempDir("displaypage") / "registry.sqlite";
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on to use a store
    // that was not opened.
    ASSERT_EQ(win::RegStore_t::Open(path.wstring(), false, m_store), 0u);
    m_key = win::RegKey_t(win::RegKey_t::MakeRoot(m_store, L"HKEY_CURRENT_USER", true),
                          L"Software\\Korvex\\Vardentis\\Settings");
    m_display = std::make_unique<map::DisplaySettings_t>(m_key);
    m_appDisplay = std::make_unique<vd::DisplaySettings_t>(m_key);
    m_registry = std::make_unique<vd::Registry_t>(m_key);
    m_font = std::make_unique<map::MapFont_t>(m_key);
  }
  // Values a test wants the page to show have to be set before this call, because OnInitDialog
  // runs here. The callback captures the fixture and counts the page's requests to resize the mini
  // map.
  std::unique_ptr<Page_t> MakePage() {
    auto page = std::make_unique<Page_t>(Page_t::Sources_t{*m_display, *m_appDisplay, *m_registry, *m_font, m_key,
                                                           [this] { ++m_miniMapUpdates; }});
    page->OnInitDialog();
    return page;
  }
  // The counter belongs to the whole store and also includes writes from before the page existed.
  // Tests therefore take it at two moments and compare, instead of expecting a fixed number.
  std::uint64_t Writes() const { return m_store->GetStatistics().valueWrites; }
  // Reads the raw bytes past the settings classes, so a test pins the stored form itself: a
  // four-byte value has its low byte first, and 2 is expected as 02 00 00 00.
  Bytes_t Stored(const win::RegKey_t& key, const std::wstring& name, std::uint32_t size) const {
    Bytes_t bytes(size);
    key.GetValue(name, win::kRegBinary, bytes.data(), size);
    return bytes;
  }

  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_key;
  std::unique_ptr<map::DisplaySettings_t> m_display;
  std::unique_ptr<vd::DisplaySettings_t> m_appDisplay;
  std::unique_ptr<vd::Registry_t> m_registry;
  std::unique_ptr<map::MapFont_t> m_font;
  int m_miniMapUpdates = 0;
};

// The lists do not map alike. On/Off lists have On first, so false selects index 1, while the mini
// map list has Small first, so true selects index 1. Services and route avoidances follow Auto,
// On, Off, which puts Off at 2.
TEST_F(DisplayPageTest, TheListsShowTheSettingsAsTheyWereWhenThePageWasBuilt) {
  m_display->SetDisplayServices(map::DisplaySettings_t::kDisplayOff);
  m_display->SetDisplaySectors(false);
  m_display->SetIconSize(map::DisplaySettings_t::kIconVerySmall);
  m_appDisplay->SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayOn);
  m_registry->LargeMiniMap().Set(true);
  map::SetFeatureDisplayFlag(m_key, 2, 226, 326, false);
  const auto page = MakePage();
  EXPECT_EQ(page->GetSelection(Page_t::kServices), 2);
  EXPECT_EQ(page->GetSelection(Page_t::kSpotSoundings), 1);
  EXPECT_EQ(page->GetSelection(Page_t::kLightSectors), 1);
  EXPECT_EQ(page->GetSelection(Page_t::kRouteAvoidances), 1);
  EXPECT_EQ(page->GetSelection(Page_t::kMiniMapSize), 1);
  EXPECT_EQ(page->GetSelection(Page_t::kSymbolSize), 0);
  EXPECT_FALSE(page->IsModified());

  EXPECT_EQ(Page_t::GetItems(Page_t::kServices), (std::vector<std::wstring>{L"Auto", L"On", L"Off"}));
  EXPECT_EQ(Page_t::GetItems(Page_t::kSpotSoundings), (std::vector<std::wstring>{L"On", L"Off"}));
  EXPECT_EQ(Page_t::GetItems(Page_t::kMiniMapSize), (std::vector<std::wstring>{L"Small", L"Large"}));
  EXPECT_EQ(Page_t::GetItems(Page_t::kSymbolSize),
            (std::vector<std::wstring>{L"Very Small", L"Small", L"Normal", L"Large", L"Very Large"}));
}

TEST_F(DisplayPageTest, OkWithoutAChangeWritesNothingAndASecondApplyNeither) {
  auto page = MakePage();
  const std::uint64_t writes = Writes();
  page->OnOK();
  EXPECT_EQ(Writes(), writes);

  // Index 1 is Off in an On/Off list, so applying it has to turn the sectors off. The page must
  // also drop its modified mark, or the second OnOK below would write again.
  ASSERT_TRUE(page->OnSelectionChange(Page_t::kLightSectors, 1));
  page->OnOK();
  EXPECT_FALSE(m_display->GetDisplaySectors());
  EXPECT_FALSE(page->IsModified());
  const std::uint64_t applied = Writes();
  page->OnOK();
  EXPECT_EQ(Writes(), applied);
}

TEST_F(DisplayPageTest, TheSymbolSizeStoredIsTheIndexMinusOne) {
  struct Case_t {
    const char* item;
    int index;
    Bytes_t stored;
  };
  // The cases share one store, and each page starts from the size the case before it left. Normal
  // follows Very Large, so its 1 has to be written and cannot just be a value that was there from
  // the start. Very Small is index 0, stored as -1, which is four FF bytes.
  const Case_t cases[] = {
      {"Very Small", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Small", 1, {0, 0, 0, 0}},
      {"Large", 3, {2, 0, 0, 0}},
      {"Very Large", 4, {3, 0, 0, 0}},
      {"Normal", 2, {1, 0, 0, 0}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.item);
    auto page = MakePage();
    page->OnSelectionChange(Page_t::kSymbolSize, c.index);
    page->OnOK();
    EXPECT_EQ(Stored(m_key, L"IconSize", 4), c.stored);
    EXPECT_EQ(m_display->GetIconSize(), c.index - 1);
  }
}

TEST_F(DisplayPageTest, SpotSoundingsOffWritesFalseBelowDisplayFeatureCreatingTheKeys) {
  // The display settings' first start writes only the top-level switches of
  // groups 0 and 1; the spot soundings' key is not there yet.
  ASSERT_FALSE(m_key.SubKeyExists(L"DisplayFeature\\2\\226"));
  auto page = MakePage();
  EXPECT_EQ(page->GetSelection(Page_t::kSpotSoundings), 0);  // absent reads as on
  page->OnSelectionChange(Page_t::kSpotSoundings, 1);
  page->OnOK();
  // The flag's three numbers become the path: 2 and 226 are nested keys, 326 is the value's name.
  // Bytes_t{0} is one byte of value zero, not an empty vector.
  EXPECT_EQ(Stored(win::RegKey_t(m_key, L"DisplayFeature\\2\\226"), L"326", 1), Bytes_t{0});
  EXPECT_FALSE(map::GetFeatureDisplayFlag(m_key, 2, 226, 326));

  // Starting without the keys at all: the apply makes them.
  m_key.DeleteKeyTree(L"DisplayFeature");
  // Off is still selected after the first apply. Going to On and back leaves Off selected but
  // marks the page modified, so OnOK applies again and has to create the deleted keys.
  page->OnSelectionChange(Page_t::kSpotSoundings, 0);
  page->OnSelectionChange(Page_t::kSpotSoundings, 1);
  page->OnOK();
  EXPECT_EQ(Stored(win::RegKey_t(m_key, L"DisplayFeature\\2\\226"), L"326", 1), Bytes_t{0});
}

// Shows the two halves of an apply: the other settings skip a value equal to the stored one,
// whereas the spot soundings flag is written whenever a modified page is applied. That gives
// exactly one write, whichever list was touched.
TEST_F(DisplayPageTest, AnotherItemAndThenTheFirstAgainAppliesAndOnlyTheSpotSoundingsSwitchWrites) {
  for (const Page_t::Control_t list : Page_t::kLists) {
    SCOPED_TRACE(list);
    auto page = MakePage();
    const int first = page->GetSelection(list);
    // Picks index 0 or 1, which exist even in the lists of two items, and which differs from the
    // current selection.
    const int other = first == 0 ? 1 : 0;
    EXPECT_TRUE(page->OnSelectionChange(list, other));
    EXPECT_FALSE(page->OnSelectionChange(list, first));
    EXPECT_TRUE(page->IsModified());
    m_miniMapUpdates = 0;
    const std::uint64_t writes = Writes();
    page->OnOK();
    EXPECT_EQ(Writes(), writes + 1);
    EXPECT_EQ(m_miniMapUpdates, 0);
    EXPECT_FALSE(page->IsModified());
  }
}

TEST_F(DisplayPageTest, TheMiniMapIsResizedOnceForANewSizeAndNeverForTheSameOne) {
  auto page = MakePage();
  page->OnSelectionChange(Page_t::kMiniMapSize, 1);
  page->OnOK();
  EXPECT_EQ(m_miniMapUpdates, 1);
  // A newly made registry object on the same key shows that the size reached the store, not just
  // the object the page was given.
  EXPECT_TRUE(vd::Registry_t(m_key).LargeMiniMap().Get());

  // Only another list changed: the size stays and the mini map is left alone.
  page->OnSelectionChange(Page_t::kServices, 1);
  page->OnOK();
  EXPECT_EQ(m_miniMapUpdates, 1);

  page->OnSelectionChange(Page_t::kMiniMapSize, 0);
  page->OnOK();
  EXPECT_EQ(m_miniMapUpdates, 2);
  EXPECT_FALSE(m_registry->LargeMiniMap().Get());
}

TEST_F(DisplayPageTest, TheFontDialogStartsFromThePagesFontAndOnlyOkMarksTheChange) {
  auto page = MakePage();
  LOGFONTW seen{};
  // Cancelled on an untouched page: still untouched.
  EXPECT_FALSE(page->OnChangeMapFont([&](LOGFONTW& font) {
    seen = font;
    gdi::SetFaceName(font, L"Changed But Cancelled");
    return false;
  }));
  EXPECT_TRUE(map::SameFont(seen, m_font->Get()));
  EXPECT_FALSE(page->IsModified());
  EXPECT_TRUE(map::SameFont(page->GetMapFont(), m_font->Get()));

  // Cancelled on a modified page: still modified.
  page->OnSelectionChange(Page_t::kServices, 2);
  page->OnChangeMapFont([](LOGFONTW&) { return false; });
  EXPECT_TRUE(page->IsModified());
  // Applying here clears the modified mark, so the check after the next dialog shows that the
  // accepted font set it.
  page->OnOK();

  EXPECT_TRUE(page->OnChangeMapFont([](LOGFONTW& font) {
    gdi::SetFaceName(font, L"DejaVu Serif");
    font.lfHeight = -15;
    return true;
  }));
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(gdi::GetFaceName(m_font->Get()) == L"DejaVu Serif", false);  // not before OK
  page->OnOK();
  EXPECT_EQ(gdi::GetFaceName(map::MapFont_t(m_key).Get()), L"DejaVu Serif");
  EXPECT_EQ(m_font->GetHeight(), -15);
}

TEST_F(DisplayPageTest, RouteAvoidancesAndServicesReachTheirSettings) {
  auto page = MakePage();
  page->OnSelectionChange(Page_t::kRouteAvoidances, 2);
  page->OnSelectionChange(Page_t::kServices, 1);
  page->OnOK();
  EXPECT_EQ(vd::DisplaySettings_t(m_key).GetRouteAvoidanceDisplay(), map::DisplaySettings_t::kDisplayOff);
  EXPECT_EQ(map::DisplaySettings_t(m_key).GetDisplayServices(), map::DisplaySettings_t::kDisplayOn);
  EXPECT_EQ(Stored(m_key, L"DisplayRouteAvoidances", 4), (Bytes_t{2, 0, 0, 0}));
}

TEST(RouteAvoidancesDisplay, AStoredValueOutsideItsRangeBecomesAutoAndASecondSetNotifiesOnce) {
  win::GetCompanyKey().DeleteKeyTree(L"RouteAvoidanceTest");
  const win::RegKey_t key(win::GetCompanyKey(), L"RouteAvoidanceTest\\Settings");
  // The valid values run from 0 for Auto to 2 for Off, so 7 lies outside the range. It has to be
  // read as Auto and also be replaced in the store by 0.
  const std::uint8_t seven[4] = {7, 0, 0, 0};
  key.SetValue(L"DisplayRouteAvoidances", win::kRegBinary, seven, 4);
  vd::DisplaySettings_t settings(key);
  EXPECT_EQ(settings.GetRouteAvoidanceDisplay(), map::DisplaySettings_t::kDisplayAuto);
  std::uint8_t stored[4] = {};
  key.GetValue(L"DisplayRouteAvoidances", win::kRegBinary, stored, 4);
  EXPECT_EQ(stored[0], 0);

  struct Listener_t : map::DisplaySettingsListener_t {
    int options = 0;
    void OnDetailChanged() override {}
    void OnDisplaySettingsChanged() override {}
    void OnDisplayOptionsChanged() override { ++options; }
  } listener;
  settings.AddListener(&listener);
  settings.SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayOn);
  // Repeats the value just set. The listener must hear of the first call alone, so the count stays
  // at 1.
  settings.SetRouteAvoidanceDisplay(map::DisplaySettings_t::kDisplayOn);
  EXPECT_EQ(listener.options, 1);
  // The settings object is declared before the listener and outlives it, so the listener is taken
  // out while its address is still valid.
  settings.RemoveListener(&listener);
  EXPECT_THROW(settings.AddListener(nullptr), glo::Assert_t);
}

}  // namespace
