// The models of the File Location, Transfer, Time, Units, Waypoint and
// Waypoint Categories preference pages: what they read, what they refuse,
// and that they write only from OK after a change.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VD_FileLocationPreferences.h"
#include "VD_Registry.h"
#include "VD_SerialPortPreferences.h"
#include "VD_TimePreferences.h"
#include "VD_UnitsPreferences.h"
#include "VD_WaypointCategoryPreferences.h"
#include "VD_WaypointPreferences.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_Units.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_RegStore.h"

namespace {

// A settings key in a store of its own whose writes are counted.
class PreferencePagesTest : public testing::Test {
 protected:
  // Each test gets its own store file in a temporary folder, so no value set by another test or by
  // the user's real settings shows up here.
  void SetUp() override {
    const auto path = vdtest::MakeTempDir("prefpages") / "registry.sqlite";
    // Open returns an error code, with 0 for success. The assertion stops the test before m_key is
    // built on a store that did not open.
    ASSERT_EQ(win::RegStore_t::Open(path.wstring(), false, m_store), 0u);
    m_key = win::RegKey_t(win::RegKey_t::MakeRoot(m_store, L"HKEY_CURRENT_USER", true),
                          L"Software\\Korvex\\Vardentis\\Settings");
  }
  // Counts the value writes of the whole store, including those a test makes while preparing.
  // Tests therefore note the number just before an action and compare it afterwards.
  std::uint64_t Writes() const { return m_store->GetStatistics().valueWrites; }

  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_key;
};

// ---- File Location ----

TEST_F(PreferencePagesTest, FileLocationTakesAnEmptyTextOrAnExistingAbsoluteFolder) {
  const std::filesystem::path folder = vdtest::MakeTempDir("prefpages-folder");
  const std::wstring missing = (folder / "absent").wstring();
  struct Case_t {
    std::wstring text;
    bool accepted;
  };
  // An accepted folder is kept exactly as typed, so the trailing slash in the second case is still
  // there when the folder is read back.
  const Case_t cases[] = {
      {folder.wstring(), true},
      {folder.wstring() + L"/", true},
      {L"", true},
      {L"Documents", false},       // relative
      {L"./Documents", false},     // relative
      {missing, false},            // absent
      {L"C:\\Maps", false},        // not a path of this system
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.text);
    vd::Registry_t registry(m_key);
    // Gives the page a known earlier value, so that a refused text can be told from one that was
    // stored: the folder must still read "/before".
    registry.DefaultDirectory().Set(L"/before");
    vd::FileLocationPreferences_t page(registry);
    page.OnInitDialog();
    // Follows the order of the dialog: the edit reports typing, Save exchanges the text with its
    // changed flag set, and OK stores what the page holds.
    page.OnEditChange();
    const std::wstring message = page.Save(c.text, true);
    if (c.accepted) {
      EXPECT_EQ(message, L"");
      EXPECT_EQ(page.GetFolder(), c.text);
    } else {
      EXPECT_EQ(message, L"Invalid directory: " + c.text);
      EXPECT_EQ(page.GetFolder(), L"/before");
    }
    // OK is pressed even after a refusal, to show that the rejected text does not reach the
    // settings by that way.
    page.OnOK();
    // A new registry object on the same key reads the value back, independent of the one the page
    // was given.
    EXPECT_EQ(vd::Registry_t(m_key).DefaultDirectory().Get(), c.accepted ? c.text : L"/before");
  }
}

TEST_F(PreferencePagesTest, FileLocationChecksOnlyAChangedEditAndWritesOnlyAfterAChange) {
  vd::Registry_t registry(m_key);
  registry.DefaultDirectory().Set(L"/gone/long/ago");
  vd::FileLocationPreferences_t page(registry);
  page.OnInitDialog();
  EXPECT_EQ(page.GetFolder(), L"/gone/long/ago");
  // The stored folder no longer exists, but the user did not touch it.
  EXPECT_EQ(page.Save(L"/gone/long/ago", false), L"");
  // Taken after the folder was set above, so that write is not counted against the page.
  const std::uint64_t writes = Writes();
  page.OnOK();
  EXPECT_EQ(Writes(), writes);

  // Browse starts at the accepted folder, not at what the edit holds.
  std::wstring title, start;
  // The function stands in for the folder dialog. It records the title and start folder it is
  // given and returns the user's choice, which Browse passes on.
  const std::wstring chosen = page.Browse([&](const std::wstring& t, const std::wstring& s) {
    title = t;
    start = s;
    return std::wstring(L"/tmp");
  });
  EXPECT_EQ(chosen, L"/tmp");
  EXPECT_EQ(title, L"Select a folder from the list, then click OK.");
  EXPECT_EQ(start, L"/gone/long/ago");

  page.OnEditChange();
  ASSERT_EQ(page.Save(L"", true), L"");
  page.OnOK();
  EXPECT_EQ(registry.DefaultDirectory().Get(), L"");
  const std::uint64_t applied = Writes();
  // The first OK has stored the change, so a second one finds nothing left to write.
  page.OnOK();
  EXPECT_EQ(Writes(), applied);
}

// ---- Transfer ----

TEST_F(PreferencePagesTest, TransferShowsAutoWhenEveryPortIsSearched) {
  const std::vector<std::wstring> ports{L"/dev/ttyS0", L"/dev/ttyUSB0"};
  struct Case_t {
    const char* name;
    bool doSerial;
    bool doAuto;
    const wchar_t* port;
    int selection;
  };
  // The list begins with "Auto", so a port's place is its index among the ports plus one:
  // /dev/ttyUSB0 has index 1 and shows as 2. A port that is not listed gives -1. Ignoring serial
  // ports still shows the stored port, in a disabled list.
  const Case_t cases[] = {
      {"auto over a listed port", true, true, L"/dev/ttyUSB0", 0},
      {"the listed port", true, false, L"/dev/ttyUSB0", 2},
      {"a port not on this machine", true, false, L"/dev/ttyS9", -1},
      {"ignoring serial ports", false, false, L"/dev/ttyS0", 1},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    spo::SerialPortSettings_t settings(m_key);
    settings.DoSerial().Set(c.doSerial);
    settings.DoAutoSerial().Set(c.doAuto);
    settings.SerialPort().Set(c.port);
    vd::SerialPortPreferences_t page(settings, ports);
    page.OnInitDialog();
    // The entries come from the ports handed to the page, so the stored /dev/ttyS9 is not added to
    // them.
    EXPECT_EQ(page.GetEntries(), (std::vector<std::wstring>{L"Auto", L"/dev/ttyS0", L"/dev/ttyUSB0"}));
    EXPECT_EQ(page.GetSelection(), c.selection);
    EXPECT_EQ(page.IsSearchChecked(), c.doSerial);
    EXPECT_EQ(page.IsListEnabled(), c.doSerial);
  }
}

TEST_F(PreferencePagesTest, TransferWritesThePortOrAutoOrOnlyTheSwitch) {
  const std::vector<std::wstring> ports{L"/dev/ttyS0", L"/dev/ttyUSB0"};
  spo::SerialPortSettings_t settings(m_key);
  settings.DoAutoSerial().Set(false);
  settings.SerialPort().Set(L"/dev/ttyS0");
  {
    vd::SerialPortPreferences_t page(settings, ports);
    page.OnInitDialog();
    const std::uint64_t writes = Writes();
    // Nothing was selected yet, so OK must leave the store alone.
    page.OnOK();
    EXPECT_EQ(Writes(), writes);
    // "Auto": every port, the named one kept.
    page.OnSelect(0);
    page.OnOK();
    EXPECT_TRUE(settings.DoAutoSerial().Get());
    EXPECT_TRUE(settings.DoSerial().Get());
    // Choosing "Auto" switches the search on but leaves the stored port name, so the earlier
    // choice is not lost.
    EXPECT_EQ(settings.SerialPort().Get(), L"/dev/ttyS0");
    const std::uint64_t applied = Writes();
    page.OnOK();
    EXPECT_EQ(Writes(), applied);
    // A port: that port alone.
    page.OnSelect(2);
    page.OnOK();
    EXPECT_FALSE(settings.DoAutoSerial().Get());
    EXPECT_EQ(settings.SerialPort().Get(), L"/dev/ttyUSB0");
  }
  // Ignoring serial ports disables the list and writes only the switch.
  vd::SerialPortPreferences_t page(settings, ports);
  page.OnInitDialog();
  page.OnButton(vd::SerialPortPreferences_t::kIgnore);
  EXPECT_FALSE(page.IsListEnabled());
  const std::uint64_t writes = Writes();
  page.OnOK();
  // Exactly one value is written, the switch itself; the port and the automatic search keep what
  // they had, as the reads below confirm.
  EXPECT_EQ(Writes(), writes + 1);
  // Reads through a new settings object on the same key, so the result does not rest on anything
  // the first object may hold.
  spo::SerialPortSettings_t stored(m_key);
  EXPECT_FALSE(stored.DoSerial().Get());
  EXPECT_FALSE(stored.DoAutoSerial().Get());
  EXPECT_EQ(stored.SerialPort().Get(), L"/dev/ttyUSB0");
}

// ---- Time ----

TEST_F(PreferencePagesTest, TimeOffsetsFromMinusTwelveToThirteenHours) {
  struct Case_t {
    std::wstring text;
    bool accepted;
  };
  // Both ends of the range are accepted, and so are blanks around the number. Text after the
  // number is refused, and "nan" counts as no number even though C++ conversions can parse it.
  const Case_t cases[] = {
      {L"-12", true}, {L"13", true}, {L"5.5", true}, {L" 2 ", true},
      {L"13.5", false}, {L"-12.5", false}, {L"", false}, {L"3h", false}, {L"nan", false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.text);
    win::TimeSettings_t settings(m_key);
    settings.UseLocalTime().Set(true);
    settings.UserUtcOffset().Set(glo::TimeSpan_t(3600));
    vd::TimePreferences_t page(settings);
    page.OnInitDialog();
    // The setting holds seconds and the page shows hours, so 3600 reads as "1".
    EXPECT_EQ(page.GetOffsetText(), L"1");
    // Pressing the button and typing come before Save, as in the dialog. Save is then given the
    // chosen button and the text together.
    page.OnButton(vd::TimePreferences_t::kUtcOffset);
    page.OnOffsetEdit();
    const std::wstring message = page.Save(vd::TimePreferences_t::kUtcOffset, c.text);
    page.OnOK();
    win::TimeSettings_t stored(m_key);
    if (c.accepted) {
      EXPECT_EQ(message, L"");
      EXPECT_FALSE(stored.UseLocalTime().Get());
      // For " 2 " std::stod skips the leading blank and stops at the trailing one, so 7200 seconds
      // are expected; "5.5" gives 19800.
      EXPECT_DOUBLE_EQ(stored.UserUtcOffset().Get().GetSeconds(), std::stod(c.text) * 3600);
    } else {
      // These two texts are valid numbers outside the range and get the message about the range.
      // The other refused ones cannot be read as a number and get the other message.
      const bool number = c.text == L"13.5" || c.text == L"-12.5";
      EXPECT_EQ(message, number ? L"Please enter a UTC offset between -12 and 13 hours." : L"Please enter a number.");
      // The exchange failed, so the page's values stayed as they were.
      EXPECT_TRUE(stored.UseLocalTime().Get());
      // Neither the button nor the offset may be taken over alone: a refused text leaves local
      // time on and the offset at one hour.
      EXPECT_DOUBLE_EQ(stored.UserUtcOffset().Get().GetSeconds(), 3600);
    }
  }
}

TEST_F(PreferencePagesTest, TimeReplacesAStoredOffsetOutOfRangeAndWritesOnlyAfterAChange) {
  win::TimeSettings_t settings(m_key);
  // Twenty hours lies beyond the upper limit of 13, a value that the page itself would not accept.
  settings.UserUtcOffset().Set(glo::TimeSpan_t(20 * 3600));
  vd::TimePreferences_t page(settings);
  EXPECT_DOUBLE_EQ(page.GetOffset().GetSeconds(), 0);
  // The page's constructor has already put 0 in the store: no dialog was started and OK was not
  // pressed.
  EXPECT_DOUBLE_EQ(win::TimeSettings_t(m_key).UserUtcOffset().Get().GetSeconds(), 0);

  page.OnInitDialog();
  // Counted after the constructor's correction, so that write does not hide or imitate one made by
  // OK.
  const std::uint64_t writes = Writes();
  // Clicking the button already chosen is no change.
  page.OnButton(vd::TimePreferences_t::kLocalTime);
  ASSERT_EQ(page.Save(vd::TimePreferences_t::kLocalTime, page.GetOffsetText()), L"");
  page.OnOK();
  EXPECT_EQ(Writes(), writes);
  // The answer depends on the button passed in, and the offset can be edited just for the UTC
  // choice.
  EXPECT_TRUE(page.IsOffsetEditEnabled(vd::TimePreferences_t::kUtcOffset));
  EXPECT_FALSE(page.IsOffsetEditEnabled(vd::TimePreferences_t::kLocalTime));
}

// ---- Units ----

class UnitsPageTest : public PreferencePagesTest, public mat::UnitsListener_t, public geo::SettingsListener_t {
 protected:
  void SetUp() override {
    PreferencePagesTest::SetUp();
    m_units = std::make_unique<mat::Units_t>(m_key);
    m_position = std::make_unique<geo::Settings_t>(m_key);
    // Listening starts here, so changes a test makes while preparing are noted too, and a test
    // that checks the calls has to clear m_told first.
    m_units->AddListener(this);
    m_position->AddListener(this);
  }
  void TearDown() override {
    // Taken off while both settings objects still exist and before the fixture, which is the
    // listener, is destroyed.
    m_units->RemoveListener(this);
    m_position->RemoveListener(this);
  }
  std::unique_ptr<vd::UnitsPreferences_t> MakePage() {
    // The last argument supplies the automatic variation. A fixed -7.25 makes the page show W7.2
    // when that heading is chosen, whatever the date or position.
    auto page = std::make_unique<vd::UnitsPreferences_t>(*m_units, *m_position, [] { return -7.25; });
    page->OnInitDialog();
    return page;
  }
  // Turns a setting's value into its place in the list, or -1 if the list lacks it. Tests can then
  // name values and do not depend on the order of the entries.
  int Index(vd::UnitsPreferences_t::Control_t list, std::int32_t value) const {
    const geo::ComboItems_t items = vd::UnitsPreferences_t::GetItems(list);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].value == value) return static_cast<int>(i);
    }
    return -1;
  }
  void OnUnitsChanged() override { m_told.push_back("units"); }
  void OnSettingsChanged() override { m_told.push_back("position"); }

  std::unique_ptr<mat::Units_t> m_units;
  std::unique_ptr<geo::Settings_t> m_position;
  std::vector<std::string> m_told;
};

TEST_F(UnitsPageTest, TheUserVariationNeedsEOrWAndDegrees) {
  struct Case_t {
    std::wstring typed;
    std::wstring message;
    std::wstring shown;
  };
  // East is positive and west negative, and a result is brought below 180: E190 becomes 190 - 360
  // = -170 and shows as W170.0, and E180 becomes W180.0. One decimal is shown, so 12.25 reads
  // 12.2. Small letters and leading blanks are accepted.
  const Case_t cases[] = {
      {L" e5", L"", L"E5.0"},
      {L"W12.25", L"", L"W12.2"},
      {L"E190", L"", L"W170.0"},
      {L"W180", L"", L"W180.0"},
      {L"E180", L"", L"W180.0"},
      {L"E0", L"", L"E0.0"},
      {L"N5", L"The user mag var is missing E or W.", L""},
      {L"", L"The user mag var is missing E or W.", L""},
      {L"   ", L"The user mag var is missing E or W.", L""},
      {L"W", L"The user mag var is missing a degrees value.", L""},
      {L"Ex", L"The user mag var is missing a degrees value.", L""},
  };
  // Set once for all cases. Save leaves the settings alone and no case presses OK, so each new
  // page starts from E3.0 again.
  m_position->SetHeadingType(geo::kHeadingUserMag);
  m_position->SetUserMagVar(3);
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.typed);
    auto page = MakePage();
    EXPECT_EQ(page->GetVariationText(), L"E3.0");
    page->OnVariationEdit(c.typed);
    EXPECT_EQ(page->Save(), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(page->GetVariationText(), c.shown);
    } else {
      // A refused text must leave the page's earlier variation of 3 in place.
      EXPECT_DOUBLE_EQ(page->GetUserVariation(), 3);
    }
  }
}

TEST_F(UnitsPageTest, TheHeadingKindSetsTheEdit) {
  m_position->SetHeadingType(geo::kHeadingUserMag);
  // Negative means west, so -4.5 shows as W4.5.
  m_position->SetUserMagVar(-4.5);
  auto page = MakePage();
  EXPECT_EQ(page->GetEditState(), vd::UnitsPreferences_t::EditState_t::kEditable);
  EXPECT_EQ(page->GetVariationText(), L"W4.5");
  page->OnSelect(vd::UnitsPreferences_t::kHeading, Index(vd::UnitsPreferences_t::kHeading, geo::kHeadingTrue));
  EXPECT_EQ(page->GetEditState(), vd::UnitsPreferences_t::EditState_t::kDisabled);
  EXPECT_EQ(page->GetVariationText(), L"");
  EXPECT_EQ(page->Save(), L"");  // nothing to check without the user variation
  page->OnSelect(vd::UnitsPreferences_t::kHeading, Index(vd::UnitsPreferences_t::kHeading, geo::kHeadingUserMag));
  // The user's variation outlasts a change to true heading: the edit was emptied for display, and
  // the value returns with the choice.
  EXPECT_EQ(page->GetVariationText(), L"W4.5");
  page->OnSelect(vd::UnitsPreferences_t::kHeading, Index(vd::UnitsPreferences_t::kHeading, geo::kHeadingAutoMag));
  // The automatic variation is shown for information, so the edit has text but takes no typing.
  EXPECT_EQ(page->GetEditState(), vd::UnitsPreferences_t::EditState_t::kReadOnly);
  EXPECT_EQ(page->GetVariationText(), L"W7.2");
}

TEST_F(UnitsPageTest, OkWritesTheUnitsThenTheHeadingThenTheVariation) {
  m_units->SetDistanceUnitsType(mat::kStatuteDistance);
  m_units->SetElevationUnits(mat::kFeetElevation);
  m_position->SetHeadingType(geo::kHeadingTrue);
  auto page = MakePage();
  EXPECT_EQ(page->GetSelection(vd::UnitsPreferences_t::kDistance),
            Index(vd::UnitsPreferences_t::kDistance, mat::kStatuteDistance));
  // Setting the starting values above has already called the listeners; those calls must not count
  // as the page's.
  m_told.clear();
  const std::uint64_t writes = Writes();
  // Without a change OK neither writes nor tells the listeners.
  page->OnOK();
  EXPECT_EQ(Writes(), writes);
  EXPECT_TRUE(m_told.empty());

  page->OnSelect(vd::UnitsPreferences_t::kDistance, Index(vd::UnitsPreferences_t::kDistance, mat::kMetricDistance));
  page->OnSelect(vd::UnitsPreferences_t::kElevation, Index(vd::UnitsPreferences_t::kElevation, mat::kMetresElevation));
  page->OnSelect(vd::UnitsPreferences_t::kHeading, Index(vd::UnitsPreferences_t::kHeading, geo::kHeadingUserMag));
  page->OnVariationEdit(L"W10");
  ASSERT_EQ(page->Save(), L"");
  page->OnOK();
  // One call for each of the four changes: distance and elevation, then heading and variation.
  // Every new value differs from the old one.
  EXPECT_EQ(m_told, (std::vector<std::string>{"units", "units", "position", "position"}));
  EXPECT_EQ(m_units->GetDistanceUnitsType(), mat::kMetricDistance);
  EXPECT_EQ(m_units->GetElevationUnits(), mat::kMetresElevation);
  EXPECT_EQ(m_position->GetHeadingType(), geo::kHeadingUserMag);
  // Read through the free function of the geo library and not through the page, with W10 stored as
  // -10.
  EXPECT_DOUBLE_EQ(geo::GetUserMagVar(), -10);
}

// ---- Waypoint ----

class WaypointPageTest : public PreferencePagesTest {
 protected:
  void SetUp() override {
    PreferencePagesTest::SetUp();
    m_settings = std::make_unique<vdb::WaypointPreferences_t>(m_key);
  }
  // The page gets the settings and an open document's database, because OK has to reach both.
  std::unique_ptr<vd::WaypointPreferences_t> MakePage() {
    auto page = std::make_unique<vd::WaypointPreferences_t>(*m_settings, &m_database,
                                                            vdb::WaypointImages_t::ForCurrentThread());
    page->OnInitDialog();
    return page;
  }
  std::unique_ptr<vdb::WaypointPreferences_t> m_settings;
  vdb::Database_t m_database{vdb::Name_t(L"WPT"), 32};
};

TEST_F(WaypointPageTest, TheExampleAndTheNameLength) {
  using Kind_t = vd::WaypointPreferences_t::LengthKind_t;
  struct Case_t {
    std::wstring prefix;
    std::wstring length;
    Kind_t kind;
    std::wstring example;  // shown while the length is valid
  };
  // The number takes three places, and the prefix gets the rest. Length 6 leaves three letters,
  // WAY001; length 3 leaves none, 001; length 10 would allow seven, but WPT is not padded. Signs
  // and leading blanks are refused here, and the largest 32-bit value is still valid.
  const Case_t cases[] = {
      {L"WAYPOINT", L"6", Kind_t::kValid, L"WAY001"},
      {L"WPT", L"10", Kind_t::kValid, L"WPT001"},
      {L"WAYPOINT", L"3", Kind_t::kValid, L"001"},
      {L"WAYPOINT", L"2", Kind_t::kTooSmall, L""},
      {L"WAYPOINT", L"0", Kind_t::kTooSmall, L""},
      {L"WAYPOINT", L"abc", Kind_t::kNotANumber, L""},
      {L"WAYPOINT", L"-5", Kind_t::kNotANumber, L""},
      {L"WAYPOINT", L"", Kind_t::kNotANumber, L""},
      {L"WAYPOINT", L" 6", Kind_t::kNotANumber, L""},
      // Too large for 32 bits: it would wrap around to 6.
      {L"WAYPOINT", L"4294967302", Kind_t::kNotANumber, L""},
      {L"WAYPOINT", L"4294967295", Kind_t::kValid, L"WAYPOINT001"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.length);
    auto page = MakePage();
    page->OnPrefixEdit(c.prefix);
    page->OnLengthEdit(c.length);
    EXPECT_EQ(vd::WaypointPreferences_t::ClassifyLength(c.length), c.kind);
    // The example can be shown just for a valid length, so its text is compared in that case
    // alone.
    EXPECT_EQ(page->IsExampleEnabled(), c.kind == Kind_t::kValid);
    if (c.kind == Kind_t::kValid) { EXPECT_EQ(page->GetExample(), c.example); }
    const std::wstring message = page->Save();
    // Each kind of length has its own message, and Save must agree with the classification made
    // while typing.
    switch (c.kind) {
      case Kind_t::kValid: EXPECT_EQ(message, L""); break;
      case Kind_t::kTooSmall:
        EXPECT_EQ(message, L"The minimum number of characters for feature name\nabbreviation is 3.");
        break;
      case Kind_t::kNotANumber:
        EXPECT_EQ(message, L"Please enter a number for the maximum length of names created by Vardentis.");
        break;
    }
  }
  EXPECT_EQ(vd::WaypointPreferences_t::GetLengthChoices(), (std::vector<std::wstring>{L"6", L"10"}));
}

TEST_F(WaypointPageTest, AnImageModeShowsAsItsSymbolModeAndIsWrittenOnlyAfterAChange) {
  // Mode 4 has no button of its own and shows as mode 1. The stored 4 must survive an OK without a
  // change, so that opening the dialog does not alter it.
  m_settings->display.Set(4);
  m_settings->choices.Set(vdb::WaypointPreferences_t::kApplyToAll);
  {
    auto page = MakePage();
    EXPECT_EQ(page->GetDisplayMode(), 1);
    EXPECT_TRUE(page->GetMapFeatureCheck());
    page->OnMapFeature(true);  // the state it had: no change
    const std::uint64_t writes = Writes();
    page->OnOK();
    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(m_settings->display.Get(), 4);
  }
  auto page = MakePage();
  page->OnPrefixEdit(L"CAMP");
  page->OnLengthEdit(L"10");
  page->OnMapFeature(false);
  ASSERT_EQ(page->Save(), L"");
  page->OnOK();
  // Other fields were edited, so the page writes all it shows, and the stored 4 becomes the
  // displayed 1.
  EXPECT_EQ(m_settings->display.Get(), 1);
  EXPECT_EQ(m_settings->namePrefix.Get(), L"CAMP");
  EXPECT_EQ(m_settings->nameLength.Get(), 10u);
  // The check box stands for kApplyToAll when set; clearing it stores the other choice.
  EXPECT_EQ(m_settings->choices.Get(), vdb::WaypointPreferences_t::kKeepFeatureNameAndSymbol);
  // The open database takes the new prefix and length at once, along with the settings.
  EXPECT_EQ(m_database.GetWaypointNamePrefix().GetText(), L"CAMP");
  EXPECT_EQ(m_database.GetMaxWaypointNameLength(), 10u);
  const std::uint64_t applied = Writes();
  page->OnOK();
  EXPECT_EQ(Writes(), applied);
}

// ---- Waypoint Categories ----

class CategoryListener_t : public vdb::WptCatNamesListener_t {
 public:
  void OnCategoryNamesChanged() override { ++calls; }
  // Counts the notifications, so a test can tell whether anyone was told at all.
  int calls = 0;
};

TEST_F(PreferencePagesTest, CategoriesDropTrailingBlanksAndTakeTheirDefaultWhenCleared) {
  vdb::WaypointCategoryNames_t names(m_key);
  CategoryListener_t listener;
  names.AddListener(&listener);
  std::vector<std::wstring> defaults;
  // The expected defaults are asked from the names object, so the test does not repeat their
  // wording.
  names.GetDefaultNames(defaults);
  vd::WaypointCategoryPreferences_t page(names);
  page.OnInitDialog();
  std::vector<std::wstring> edits = page.GetNames();
  // Guards the access to edits[15] below, the last of the sixteen names.
  ASSERT_EQ(edits.size(), 16u);
  // Blanks at the end are cut, giving "Camps". A text of blanks and a tab is cut down to nothing
  // and then counts as cleared, so it takes its default. Blanks in front belong to the name, as "
  // Fuel" shows.
  edits[0] = L"Camps  ";
  edits[1] = L"";
  edits[2] = L" \t ";
  edits[15] = L"  Fuel";
  page.OnEdit();
  page.Save(edits);
  page.OnOK();
  std::vector<std::wstring> stored;
  names.GetNames(stored);
  EXPECT_EQ(stored[0], L"Camps");
  EXPECT_EQ(stored[1], defaults[1]);
  EXPECT_EQ(stored[2], defaults[2]);
  EXPECT_EQ(stored[15], L"  Fuel");
  // At least one call is required; how many the page causes is left open.
  EXPECT_GT(listener.calls, 0);

  // Without a change nobody is told and nothing is written.
  const int calls = listener.calls;
  const std::uint64_t writes = Writes();
  // Two ways to have no change: a page whose edits are already stored, and a new page that was
  // opened and closed with OK.
  page.OnOK();
  vd::WaypointCategoryPreferences_t untouched(names);
  untouched.OnInitDialog();
  untouched.OnOK();
  EXPECT_EQ(listener.calls, calls);
  EXPECT_EQ(Writes(), writes);
  // The listener was declared after the names and is destroyed before them, so it has to be taken
  // off first.
  names.RemoveListener(&listener);
}

}  // namespace
