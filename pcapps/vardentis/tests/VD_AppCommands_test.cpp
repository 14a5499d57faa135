// The application's own commands without a display: menu entry states, the
// map switches, Send and Receive with a scripted transfer, and the steps
// around the dialogs of other subsystems.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "VD_AppCommands.h"
#include "VD_Document.h"
#include "VD_Registry.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "tdb/TDB_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"

namespace {

using vdapptest::FakeHost_t;
using vdapptest::Trk;
using vdapptest::Wpt;

// Deletes what an earlier run or an earlier call with the same name stored, then opens the
// Settings key below it, so that a test starts from the default settings.
win::RegKey_t FreshCommandSettings(const wchar_t* name) {
  win::GetCompanyKey().DeleteKeyTree(name);
  return win::RegKey_t(win::GetCompanyKey(), std::wstring(name) + L"\\Settings");
}

// The windows and dialogs of the commands, played from a script.
class FakeCommandHost_t : public vd::AppCommandHostIntf_t {
 public:
  std::vector<std::wstring> messages;
  std::vector<std::string> calls;
  geo::Position_t center{100, 200};
  // Unset plays a Go To dialog that was cancelled; a set value is the position confirmed with OK.
  glo::Optional_t<geo::Position_t> goToAnswer;
  std::vector<geo::Position_t> goToStarts;
  std::vector<geo::Position_t> centeredOn;
  tdb::Product_t product{7, L"Topo"};
  // Makes the projection-angle dialog throw as it would with no product selected.
  bool noProduct = false;
  std::vector<std::pair<unsigned, int>> utilities;
  std::vector<std::set<int>> sendKinds;
  int promptAnswer = win::kIdOk;
  int prompts = 0;
  // What the next receive brings.
  std::function<vd::ReceiveResult_t()> receive;
  int receives = 0;
  UpdateCheck_t update = kNoUpdate;
  int closes = 0;

  int ShowMessage(const std::wstring& text, unsigned) override {
    messages.push_back(text);
    return win::kIdOk;
  }
  geo::Position_t GetMapCenter() override { return center; }
  void CenterMapOn(const geo::Position_t& position) override { centeredOn.push_back(position); }
  const tdb::Product_t& GetMapProduct() override { return product; }
  // The position is both input and output, so the start value is recorded before the answer
  // overwrites it.
  bool RunGoToDialog(geo::Position_t& position) override {
    goToStarts.push_back(position);
    if (!goToAnswer.IsSet()) return false;
    position = goToAnswer.Get();
    return true;
  }
  void RunCelestialInfoDialog(const geo::Position_t& position, const glo::Time_t&) override {
    calls.push_back("celestial " + std::to_string(position.GetLatitude()));
  }
  // Throws before it records, so a refused call leaves no entry in calls.
  void RunProjectionAngleDialog(const tdb::Product_t& p) override {
    if (noProduct) throw tdb::NoProductSelected_t(__FILE__, __LINE__);
    calls.push_back("angle " + std::to_string(p.GetId()));
  }
  void RunAboutBox() override { calls.push_back("about"); }
  void RunProductSlideShow() override { calls.push_back("slides"); }
  void RunDeviceUtility(unsigned command, int kind) override { utilities.emplace_back(command, kind); }
  void RunEraseCardDialog() override { calls.push_back("erase"); }
  void RunSendDialog(vdb::Database_t&, const std::set<int>& kinds) override { sendKinds.push_back(kinds); }
  int RunTransferMethodPrompt() override {
    ++prompts;
    return promptAnswer;
  }
  vd::ReceiveResult_t RunReceiveDialog() override {
    ++receives;
    // Calling an empty std::function would throw, so a test that sets no script gets a default
    // result and can still count the receives.
    return receive ? receive() : vd::ReceiveResult_t{};
  }
  UpdateCheck_t CheckForUpdates() override { return update; }
  void CloseMainWindow() override { ++closes; }
};

// The longitude is fixed, so the latitude alone tells two of these waypoints apart.
vdb::Waypoint_t PlainWaypointAt(std::int32_t lat) { return vdb::Waypoint_t(geo::Position_t(lat, 5000)); }

// The type is part of the waypoint's key and not of its data, so it is set on the id.
vdb::WaypointId_t TypedWpt(const std::wstring& name, std::int32_t type) {
  vdb::WaypointId_t key = Wpt(name);
  key.type = type;
  return key;
}

vdb::Track_t TwoPoints() {
  vdb::Track_t track;
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0, 0)));
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000, 0)));
  return track;
}

// The texts name the action and not the state: with the crosshair shown (true) the entry offers to
// hide it.
TEST(AppCommandStates, MenuTextsFollowTheirSettings) {
  EXPECT_EQ(vd::GetCrosshairMenuText(false), L"Show Cross&hair\tCtrl+H");
  EXPECT_EQ(vd::GetCrosshairMenuText(true), L"Hide Cross&hair\tCtrl+H");
  EXPECT_EQ(vd::GetStatusBarMenuText(false), L"Show &Status Bar");
  EXPECT_EQ(vd::GetStatusBarMenuText(true), L"Hide &Status Bar");
  EXPECT_EQ(vd::GetUserDataTabsMenuText(true), L"Hide &User Data Tabs");
  EXPECT_EQ(vd::GetUserDataTabsMenuText(false), L"Show &User Data Tabs");
}

TEST(AppCommandStates, BasicMapOnlyIsDisabledInUserModeAndCheckedWithoutDetailMaps) {
  struct Case_t {
    const char* what;
    bool cacheInUse;
    bool userMapFlag;
    bool drawDetailed;
    bool enabled;
    glo::Optional_t<bool> checked;
  };
  // The flag and the cache act apart. The flag alone leaves the entry enabled but checks it even
  // though detail maps are drawn; the cache in use disables the entry and leaves the check value
  // unset.
  const Case_t cases[] = {
      {"detail maps drawn", false, false, true, true, false},
      {"detail maps off", false, false, false, true, true},
      {"user-map flag alone", false, true, true, true, true},
      {"user-mode maps in use", true, true, true, false, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    map::DisplaySettings_t display(FreshCommandSettings(L"BasicMapStateTest"));
    display.SetDrawDetailedMaps(c.drawDetailed);
    display.SetUserMapMode(c.userMapFlag);
    const vd::BasicMapOnlyState_t state = vd::GetBasicMapOnlyState(c.cacheInUse, display);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
  }
}

TEST(AppCommandStates, PrintingFollowsTheProductsFlag) {
  tdb::ProductRecord_t record;
  record.key = 9;
  record.name = L"Sea";
  EXPECT_TRUE(vd::IsPrintingEnabled(tdb::Product_t(record)));
  record.printDisabled = true;
  EXPECT_FALSE(vd::IsPrintingEnabled(tdb::Product_t(record)));
  // The empty product counts as printable, so printing is not blocked for want of a product.
  EXPECT_TRUE(vd::IsPrintingEnabled(tdb::Product_t::GetEmpty()));
}

TEST(MapSwitches, BasicMapOnlyTwiceRestoresTheSettingAndInUserModeTurnsDetailOn) {
  for (const bool start : {true, false}) {
    SCOPED_TRACE(start);
    const win::RegKey_t key = FreshCommandSettings(L"BasicMapTest");
    map::DisplaySettings_t display(key);
    display.SetDrawDetailedMaps(start);
    vd::ToggleBasicMapOnly(display);
    EXPECT_EQ(display.GetDrawDetailedMaps(), !start);
    vd::ToggleBasicMapOnly(display);
    EXPECT_EQ(display.GetDrawDetailedMaps(), start);
    // A second settings object over the same key shows that the value was stored, not merely held
    // in display.
    EXPECT_EQ(map::DisplaySettings_t(key).GetDrawDetailedMaps(), start);
  }
  map::DisplaySettings_t display(FreshCommandSettings(L"BasicMapTest"));
  display.SetDrawDetailedMaps(false);
  display.SetUserMapMode(true);
  // In user mode the command does not flip the setting but turns it on: from off the first call
  // gives on, and the second leaves it on.
  vd::ToggleBasicMapOnly(display);
  EXPECT_TRUE(display.GetDrawDetailedMaps());
  vd::ToggleBasicMapOnly(display);  // still in user mode: stays on
  EXPECT_TRUE(display.GetDrawDetailedMaps());
}

TEST(MapSwitches, CrosshairFlipsTheSettingAndWritesItAtOnce) {
  const win::RegKey_t key = FreshCommandSettings(L"CrosshairTest");
  vd::Registry_t settings(key);
  // The two flips below only mean something from a known start, so the test stops here if the
  // default is not off.
  ASSERT_FALSE(settings.ShowCrossHair().Get());
  vd::ToggleCrosshair(settings);
  // A new Registry_t over the same key sees the change only if the toggle has already written it;
  // settings is still alive, so a write left to its destructor would fail this.
  EXPECT_TRUE(vd::Registry_t(key).ShowCrossHair().Get());
  EXPECT_EQ(vd::GetCrosshairMenuText(settings.ShowCrossHair().Get()), L"Hide Cross&hair\tCtrl+H");
  vd::ToggleCrosshair(settings);
  EXPECT_FALSE(vd::Registry_t(key).ShowCrossHair().Get());
}

// The document's host whose replace question can fail, standing for a merge
// that fails half-way.
struct FailingQuestionHost_t : FakeHost_t {
  bool questionFails = false;
  int AskQuery(const std::wstring& question, const std::wstring& caption) override {
    // This text is looked for again in the message the user gets, at the end of the test of failed
    // transfers.
    if (questionFails) throw std::runtime_error("the disk is full");
    return FakeHost_t::AskQuery(question, caption);
  }
};

class TransferTest : public testing::Test {
 protected:
  void SetUp() override {
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    m_settings = std::make_unique<vd::Registry_t>(FreshCommandSettings(L"TransferCommandTest"));
    // Product 7 is the only one installed, which is what lets a received map of product 8 be
    // turned away.
    m_host.products.installed = {7};
  }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  std::unique_ptr<vdb::Database_t> NewDatabase() { return std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32); }
  void Receive() { vd::ReceiveFromDevice(*m_document, m_commands, m_settings->Transfer()); }
  // The next receive brings these data.
  void WillReceive(std::unique_ptr<vdb::Database_t> data, bool succeeded = true) {
    // std::function needs a callable that can be copied, which a captured unique_ptr would
    // prevent, so a shared_ptr holds it. The data are moved out on the first call: a second
    // receive needs a new WillReceive, or it gets a null database.
    auto shared = std::make_shared<std::unique_ptr<vdb::Database_t>>(std::move(data));
    m_commands.receive = [shared, succeeded] {
      vd::ReceiveResult_t result;
      result.button = win::kIdOk;
      result.received = std::move(*shared);
      result.succeeded = succeeded;
      return result;
    };
  }

  // The document is built on m_host, so the host is declared first: members are destroyed in
  // reverse order, and the host outlives the document.
  FailingQuestionHost_t m_host;
  FakeCommandHost_t m_commands;
  std::unique_ptr<vd::Document_t> m_document;
  std::unique_ptr<vd::Registry_t> m_settings;
};

TEST_F(TransferTest, SendOffersTheKindsTheDocumentHolds) {
  const std::wstring nothing = L"To transfer data to your device, select maps or create waypoints, routes or tracks.";
  vd::SendToDevice(*m_document, m_commands);
  EXPECT_EQ(m_commands.messages, std::vector<std::wstring>{nothing});

  // Aviation waypoints alone, without proximity distances, give nothing.
  m_commands.messages.clear();
  for (std::int32_t type = 1; type <= 7; ++type) Db().InsertWaypoint(TypedWpt(L"A" + std::to_wstring(type), type), PlainWaypointAt(type));
  vd::SendToDevice(*m_document, m_commands);
  EXPECT_EQ(m_commands.messages, std::vector<std::wstring>{nothing});
  EXPECT_TRUE(m_commands.sendKinds.empty());

  struct Step_t {
    const char* what;
    std::function<void()> add;
    std::set<int> kinds;
  };
  // The steps add to one document and nothing is removed, so each expected set contains the one
  // before. Kind 1 comes with the photo waypoint, 2 with the proximity distance, 0 with the map, 3
  // with the route and 4 with the track.
  const Step_t steps[] = {
      {"a photo waypoint (type 14)", [&] { Db().InsertWaypoint(TypedWpt(L"P", 14), PlainWaypointAt(50)); }, {1}},
      {"a proximity distance",
       [&] {
         // Type 3 lies in the range 1 to 7 that offered nothing above, so kind 2 comes from the
         // distance alone.
         vdb::Waypoint_t near = PlainWaypointAt(60);
         near.proximity = 250.0;
         Db().InsertWaypoint(TypedWpt(L"N", 3), near);
       },
       {1, 2}},
      {"a map", [&] { Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M")); }, {0, 1, 2}},
      {"a route",
       [&] {
         vdb::Route_t route;
         route.points.emplace_back(Wpt(L"P"));
         Db().InsertRouteAsIs(vdapptest::Rte(L"R"), route);
       },
       {0, 1, 2, 3}},
      {"a track",
       [&] {
         vdb::Track_t track = TwoPoints();
         Db().InsertTrack(Trk(L"T"), track);
       },
       {0, 1, 2, 3, 4}},
  };
  for (const Step_t& step : steps) {
    SCOPED_TRACE(step.what);
    step.add();
    // Both records are emptied for each step, so a size of 1 below means that this step's call
    // opened the dialog exactly once.
    m_commands.messages.clear();
    m_commands.sendKinds.clear();
    vd::SendToDevice(*m_document, m_commands);
    EXPECT_TRUE(m_commands.messages.empty());
    ASSERT_EQ(m_commands.sendKinds.size(), 1u);
    EXPECT_EQ(m_commands.sendKinds[0], step.kinds);
  }
  // A user waypoint of type 0 alone offers waypoints too.
  vdb::Database_t user(vdb::Name_t(L""), 32);
  user.InsertWaypoint(Wpt(L"U"), PlainWaypointAt(1));
  EXPECT_EQ(vd::GetSendableKinds(user), (std::set<int>{1}));
}

TEST_F(TransferTest, AnEmptyDocumentNeverShowsThePromptWhateverTheSetting) {
  for (const bool setting : {true, false}) {
    SCOPED_TRACE(setting);
    m_settings->Transfer().ShowNewTransferMethodPrompt().Set(setting);
    m_commands.prompts = 0;
    Receive();
    EXPECT_EQ(m_commands.prompts, 0);
    // The count of receives is not reset between the passes: it is 1 after the first and 2 after
    // the second, so the receive ran both times.
    EXPECT_EQ(m_commands.receives, setting ? 1 : 2);
  }
}

TEST_F(TransferTest, WithDataThePromptRunsWhileTheSettingHoldsAndOnlyOkGoesOn) {
  Db().InsertWaypoint(Wpt(L"Home"), PlainWaypointAt(1));
  Db().EndTransaction();
  struct Case_t {
    bool setting;
    int answer;
    int prompts;
    int receives;
  };
  // The last row scripts Cancel for a prompt that must not appear. The receive still runs, which
  // shows that the answer plays no part when the setting is off.
  const Case_t cases[] = {
      {true, win::kIdOk, 1, 1},
      {true, win::kIdCancel, 1, 0},
      {true, 0, 1, 0},  // closed
      {false, win::kIdCancel, 0, 1},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.answer));
    m_settings->Transfer().ShowNewTransferMethodPrompt().Set(c.setting);
    m_commands.promptAnswer = c.answer;
    // Both counts restart for each row, so the expected numbers stand for one call of the command.
    m_commands.prompts = m_commands.receives = 0;
    Receive();
    EXPECT_EQ(m_commands.prompts, c.prompts);
    EXPECT_EQ(m_commands.receives, c.receives);
  }
}

TEST_F(TransferTest, ReceivedDataMergeTheMapsAreCheckedAndOneUndoTakesItAllBack) {
  Db().InsertWaypoint(Wpt(L"Home"), PlainWaypointAt(1));
  // Ends the transaction of Home before the receive, so that the undo below takes back the
  // received data and leaves Home in place.
  Db().EndTransaction();
  m_settings->Transfer().ShowNewTransferMethodPrompt().Set(false);
  const std::size_t undoBefore = m_document->GetUndoJournal().GetSize();

  auto data = NewDatabase();
  data->InsertWaypoint(Wpt(L"Peak"), PlainWaypointAt(2));
  vdb::Track_t walk = TwoPoints();
  data->InsertTrack(Trk(L"Walk"), walk);
  data->InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  data->InsertMap(vdb::Map_t(2, L"Reef", 8, L"Sea", L"S"));  // product 8 is not installed
  WillReceive(std::move(data));
  Receive();

  EXPECT_NE(Db().FindWaypoint(Wpt(L"Peak")), nullptr);
  EXPECT_NE(Db().FindTrack(Trk(L"Walk")), nullptr);
  // Two maps arrive and one stays: North belongs to the installed product 7, while Reef of product
  // 8 is dropped.
  ASSERT_EQ(Db().GetMaps().size(), 1u);
  EXPECT_EQ(Db().GetMaps().begin()->productId, 7u);
  // The dropped map is reported through the document's host. The command host's own list stays
  // empty, since the receive itself did not fail.
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_NE(m_host.messages[0].text.find(L"Sea"), std::wstring::npos) << m_host.messages[0].text;
  EXPECT_TRUE(m_commands.messages.empty());
  EXPECT_GT(m_document->GetUndoJournal().GetSize(), undoBefore);

  // A single undo has to remove waypoint, track and map together. Had the receive left two steps,
  // one would remain and the journal would be longer than undoBefore at the end.
  m_document->OnEditUndo();
  EXPECT_EQ(Db().FindWaypoint(Wpt(L"Peak")), nullptr);
  EXPECT_EQ(Db().FindTrack(Trk(L"Walk")), nullptr);
  EXPECT_TRUE(Db().GetMaps().empty());
  EXPECT_NE(Db().FindWaypoint(Wpt(L"Home")), nullptr);
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undoBefore);
}

TEST_F(TransferTest, AFailedTransferOrMergeIsReportedAndLeavesNothingBehind) {
  Db().InsertWaypoint(Wpt(L"Home"), PlainWaypointAt(1));
  Db().InsertWaypoint(Wpt(L"Zulu"), PlainWaypointAt(9));
  Db().EndTransaction();
  m_settings->Transfer().ShowNewTransferMethodPrompt().Set(false);
  const std::size_t undoBefore = m_document->GetUndoJournal().GetSize();

  struct Case_t {
    const char* what;
    bool receivesData;
    bool succeeded;
    bool questionFails;
    const wchar_t* message;
  };
  // The second row reports success but holds no database, which must count as a failed transfer
  // just like the broken one. Only the third row gets as far as the merge, where the question
  // throws.
  const Case_t cases[] = {
      {"the transfer broke off", true, false, false, L"The data could not be received from the device."},
      {"no data came", false, true, false, L"The data could not be received from the device."},
      {"the merge failed half-way", true, true, true, L"The received data could not be added to the document"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = NewDatabase();
    // "Alpha" comes in unasked; "Zulu" clashes and is asked about after it.
    data->InsertWaypoint(Wpt(L"Alpha"), PlainWaypointAt(5));
    // The document has the same key at latitude 9, which makes the clash. By the time the question
    // throws Alpha has gone in, so the merge has something to take back.
    data->InsertWaypoint(Wpt(L"Zulu"), PlainWaypointAt(900000));
    WillReceive(c.receivesData ? std::move(data) : nullptr, c.succeeded);
    m_host.questionFails = c.questionFails;
    m_commands.messages.clear();
    Receive();
    ASSERT_EQ(m_commands.messages.size(), 1u);
    // With 0 as the last position to try, rfind can match only at the very start, so it returns 0
    // for a prefix. The merge message goes on with the cause after that prefix.
    EXPECT_EQ(m_commands.messages[0].rfind(c.message, 0), 0u) << m_commands.messages[0];
    EXPECT_EQ(Db().FindWaypoint(Wpt(L"Alpha")), nullptr);
    // Zulu must still be there at its old latitude, neither replaced by the received 900000 nor
    // lost when the merge is undone.
    EXPECT_EQ(Db().FindWaypoint(Wpt(L"Zulu"))->position.GetLatitude(), 9);
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undoBefore);
    // A transaction left open would draw the user's next edit into the failed receive, so the size
    // of the journal alone is not enough.
    EXPECT_FALSE(m_document->GetUndoJournal().HasOpenTransaction());
  }
  // The list still holds the message of the last row, the failed merge, because it is cleared only
  // before each receive.
  EXPECT_NE(m_commands.messages[0].find(L"the disk is full"), std::wstring::npos);

  // The program goes on: the next receive works.
  auto data = NewDatabase();
  data->InsertWaypoint(Wpt(L"Alpha"), PlainWaypointAt(5));
  WillReceive(std::move(data));
  // The flag is still set from the last row. Alpha does not clash, but the host is put back to
  // answering normally all the same.
  m_host.questionFails = false;
  m_commands.messages.clear();
  Receive();
  EXPECT_TRUE(m_commands.messages.empty());
  EXPECT_NE(Db().FindWaypoint(Wpt(L"Alpha")), nullptr);
}

TEST_F(TransferTest, ACancelledReceiveChangesNothing) {
  // The result carries a database although the button is Cancel, so the test fails if the command
  // goes by the presence of data and not by the button.
  m_commands.receive = [] {
    vd::ReceiveResult_t result;
    result.button = win::kIdCancel;
    result.received = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
    result.received->InsertWaypoint(Wpt(L"Alpha"), PlainWaypointAt(5));
    return result;
  };
  Receive();
  EXPECT_TRUE(Db().IsEmpty());
  EXPECT_TRUE(m_commands.messages.empty());
  EXPECT_TRUE(m_document->GetUndoJournal().IsEmpty());
}

TEST(MapDialogs, GoToStartsAtTheCentreAndOkCentresTheMap) {
  FakeCommandHost_t host;
  // No answer is set yet, so this first dialog is cancelled: it is opened at the centre but the
  // map is not moved.
  vd::GoToPosition(host);
  ASSERT_EQ(host.goToStarts.size(), 1u);
  EXPECT_EQ(host.goToStarts[0].GetLatitude(), 100);
  EXPECT_TRUE(host.centeredOn.empty());

  // The altitude shows that the dialog gets the whole position of the centre, not just latitude
  // and longitude.
  host.center = geo::Position_t(300, 400, 12.5);
  host.goToAnswer = geo::Position_t(-500, 600);
  vd::GoToPosition(host);
  // Entry 0 is left from the cancelled call, so the second dialog's start is entry 1.
  EXPECT_EQ(host.goToStarts[1].GetAltitude(), 12.5);
  ASSERT_EQ(host.centeredOn.size(), 1u);
  EXPECT_EQ(host.centeredOn[0].GetLatitude(), -500);
  EXPECT_EQ(host.centeredOn[0].GetLongitude(), 600);
}

TEST(MapDialogs, DialogsOfOtherSubsystemsGetWhatTheyNeed) {
  FakeCommandHost_t host;
  vd::ShowCelestialInformation(host);
  vd::ShowProjectionAngle(host);
  host.noProduct = true;
  vd::ShowProjectionAngle(host);  // ends silently
  vd::ShowAbout(host);
  // The 100 and the 7 are the fake's default centre latitude and product id. The second angle call
  // left no entry, and ShowAbout runs the slide show after the about box has returned.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"celestial 100", "angle 7", "about", "slides"}));
  EXPECT_TRUE(host.messages.empty());

  for (const unsigned command : {vd::cmd::kRenameGps, vd::cmd::kGetUnitId, vd::cmd::kSetPcClock}) {
    vd::RunDeviceUtility(command, host);
  }
  // Each pair is the command and the device-utility kind chosen for it, in the order of the loop.
  EXPECT_EQ(host.utilities, (std::vector<std::pair<unsigned, int>>{{9244, 14}, {32838, 9}, {9211, 11}}));
  // Erasing the storage card is not among the commands RunDeviceUtility takes; passing it is a
  // programming error and asserts.
  EXPECT_THROW(vd::RunDeviceUtility(vd::cmd::kEraseStorageCard, host), glo::Assert_t);
}

TEST(MapDialogs, TheUpdateCheckClosesAfterAnInstallAndOtherwiseSaysSoOrNothing) {
  FakeCommandHost_t host;
  // The fake starts with kNoUpdate, the one outcome of the three here that shows a message.
  vd::CheckForSoftwareUpdates(host);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind(L"There are no software updates currently available for ", 0), 0u);
  EXPECT_EQ(host.closes, 0);

  host.messages.clear();
  host.update = FakeCommandHost_t::kUpdateInstalled;
  vd::CheckForSoftwareUpdates(host);
  EXPECT_EQ(host.closes, 1);
  host.update = FakeCommandHost_t::kUpdateFailed;
  vd::CheckForSoftwareUpdates(host);
  EXPECT_TRUE(host.messages.empty());
  // The count still stands at 1 from the installed update, so the failed check closed nothing; it
  // also stayed silent, as the empty list shows.
  EXPECT_EQ(host.closes, 1);
}

}  // namespace
