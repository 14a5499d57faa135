// The Palm handheld device over a folder that stands for the desktop
// software, with the window side replaced by recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bin/BIN_ofstream.h"
#include "doc/DOC_Info.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Protocols.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdx/devices/KDX_Palm.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "plm/PLM_Exception.h"
#include "plm/tests/PLM_DesktopFolder.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_DocInfo.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace {

// Answers fixed kinds and keeps the capability list it was given.
class FixedFinder_t : public kdx::CapabilitiesFinderIntf_t {
 public:
  // The seen list is borrowed, not copied: it belongs to the rig that made the finder, so that rig
  // has to be alive whenever Find runs.
  FixedFinder_t(kdx::TransferKinds_t kinds, std::vector<std::string>* seen) : m_kinds(std::move(kinds)), m_seen(seen) {}
  // Names are appended in the order of the protocol list and never cleared, so a second device
  // made from the same rig would add to the first one's names. The kinds are merged into the set,
  // so what the caller already put there stays.
  void Find(kdx::TransferKinds_t& kinds, const ioa::Protocols_t& protocols) const override {
    for (const auto& entry : protocols.GetEntries()) m_seen->push_back(entry.GetName());
    kinds.insert(m_kinds.begin(), m_kinds.end());
  }

 private:
  kdx::TransferKinds_t m_kinds;
  std::vector<std::string>* m_seen;
};

class RecordingOptions_t : public kdx::PalmOptionsWindowIntf_t {
 public:
  RecordingOptions_t(std::vector<std::wstring> entries, std::size_t selected)
      : entries(std::move(entries)), selected(selected) {}
  // The address serves only as an identity that is not null and differs between live recorders. It
  // points to no real wxWindow, so nothing may call through it.
  wxWindow* GetWindow() override { return reinterpret_cast<wxWindow*>(this); }
  // An index at or past the end means no choice, which also covers an empty list: with three
  // entries, 2 gives the last one and 3 gives nothing.
  std::optional<std::wstring> GetSelection() const override {
    if (selected >= entries.size()) return std::nullopt;
    return entries[selected];
  }
  std::vector<std::wstring> entries;
  std::size_t selected;
};

class RecordingWindows_t : public kdx::PalmWindowsIntf_t {
 public:
  // The caller gets ownership while lastOptions keeps a plain pointer to the same object. That
  // pointer dangles as soon as the device drops its options, so tests read it only while their
  // device is alive.
  std::unique_ptr<kdx::PalmOptionsWindowIntf_t> CreateOptions(wxWindow*, const std::vector<std::wstring>& entries,
                                                              std::size_t selected) override {
    auto options = std::make_unique<RecordingOptions_t>(entries, selected);
    lastOptions = options.get();
    ++optionsMade;
    return options;
  }
  int RunSendDialog(const kdx::PalmXferThread_t::Params_t& params) override {
    sent.push_back(params);
    // The image has to be looked for during the call, because Send leaves no image file behind
    // once it returns.
    imageExisted = std::filesystem::exists(glo::ToUtf8(params.imagePath));
    return result;
  }
  tui::MessageBoxIntf_t& GetMessageBox() override { return messages; }

  RecordingOptions_t* lastOptions = nullptr;
  int optionsMade = 0;
  std::vector<kdx::PalmXferThread_t::Params_t> sent;
  bool imageExisted = false;
  // What RunSendDialog answers: with 1 Send returns normally, with 2 it throws
  // IncompleteTransfer_t.
  int result = 1;
  kdxtest::RecordingMessageBox_t messages;
};

// The desktop folder with the status conduit registered, the window side
// recorded and the "PalmLocation" setting kept.
struct PalmRig_t {
  // The recorders go in before a device can be made, and the replaced windows and the stored
  // location are kept for the destructor. The user "Ann" is the one Make asks for; "AnnF" is the
  // folder the other helpers write under.
  PalmRig_t() : windows(std::make_shared<RecordingWindows_t>()) {
    previousWindows = kdx::SetPalmWindows(windows);
    location = kdx::GetDeviceSettings().palmLocation.Get();
    desktop.AddUser(7, "Ann", "AnnF");
  }
  // Both the windows and the setting are shared by the whole process, so they are put back here.
  // Otherwise a location remembered in one test would become the preselection of the next.
  ~PalmRig_t() {
    kdx::SetPalmWindows(previousWindows);
    kdx::GetDeviceSettings().palmLocation.Set(location);
  }
  // Call this before Make, as the device takes its name and abilities from what lies in the
  // folder. An empty display name leaves the DisplayName element out altogether instead of writing
  // an empty one.
  void Status(const std::string& displayName) const {
    desktop.AddConduit("IZST", "Status", "PdaStatus.xml");
    desktop.Write("AnnF/Status/PdaStatus.xml",
                  "<PdaStatus xmlns=\"http://www.korvex.com/xmlschemas/PdaStatus/v1\"><ProtocolCapabilities>"
                  "<Link Id=\"1\"/><Application Id=\"10\"><Data Id=\"110\"/><Data Id=\"202\"/></Application>"
                  "<Application Id=\"20\"/><Transport Id=\"3\"/></ProtocolCapabilities>"
                  "<ProductData><ProductId>7</ProductId><SoftwareVersion>1</SoftwareVersion>"
                  "<ProductDescription>iZel Software</ProductDescription></ProductData><UnitId>99</UnitId>" +
                      (displayName.empty() ? std::string() : "<DisplayName>" + displayName + "</DisplayName>") +
                      "</PdaStatus>");
  }
  // The default finder result is {0}. The finder writes into this rig's seen list, which the tests
  // read right after the call, so the finder must have run by the time the device is made.
  std::unique_ptr<kdx::Palm_t> Make(const kdx::TransferKinds_t& found = {0}) {
    kdx::CapabilitiesFinderList_t finders;
    finders.PushBack(new FixedFinder_t(found, &seen));
    return std::make_unique<kdx::Palm_t>(L"Ann", finders);
  }

  plm::test::DesktopFolder_t desktop;
  std::shared_ptr<RecordingWindows_t> windows;
  std::shared_ptr<kdx::PalmWindowsIntf_t> previousWindows;
  std::wstring location;
  std::vector<std::string> seen;
};

// Each case has its own block because a rig saves the current windows and setting on entry and
// restores them on exit; the rigs must not overlap out of order.
TEST(Palm, NamedByTheStatusDocumentsDisplayNameOrIZel) {
  {
    PalmRig_t rig;
    EXPECT_EQ(rig.Make()->GetName(), L"iZel (Ann)");
  }
  {
    PalmRig_t rig;
    rig.Status("");
    EXPECT_EQ(rig.Make()->GetName(), L"iZel (Ann)");
  }
  {
    PalmRig_t rig;
    rig.Status("Trail Unit");
    auto palm = rig.Make();
    EXPECT_EQ(palm->GetName(), L"Trail Unit (Ann)");
    EXPECT_EQ(palm->GetUnitId(), 99u);
  }
}

TEST(Palm, TheStatusCapabilityListIsApplicationsEachFollowedByItsData) {
  PalmRig_t rig;
  rig.Status("");
  rig.Make();
  // Ids are padded to three digits: Application 10 becomes A010, its two Data children follow as
  // D110 and D202, and Application 20, which has none, is A020 alone. The Link and Transport
  // elements add no entry.
  EXPECT_EQ(rig.seen, (std::vector<std::string>{"A010", "D110", "D202", "A020"}));
}

TEST(Palm, ConduitsTakeAbilitiesAwayFromAStatusAndAddThemWithoutOne) {
  {
    // Read status {0, 5, 8, 23}, no track conduit: 8 goes, and 23 always.
    PalmRig_t rig;
    rig.Status("");
    EXPECT_EQ(rig.Make({0, 5, 8, 23})->GetSupportedTransfers(), (kdx::TransferKinds_t{0, 5}));
  }
  {
    // No status document, only the status conduit: 0 and the conduit's 9.
    PalmRig_t rig;
    rig.desktop.AddConduit("IZST", "Status", "PdaStatus.xml");
    // The 5 offered by the finder does not come through: without a status document its answer is
    // not used.
    EXPECT_EQ(rig.Make({5})->GetSupportedTransfers(), (kdx::TransferKinds_t{0, 9}));
  }
  {
    PalmRig_t rig;
    // The three conduits share the name "C" and the file "F", so only the creator codes can
    // account for the kinds added to 0.
    for (const char* creator : {"ZTRK", "ZFLT", "rgnL"}) rig.desktop.AddConduit(creator, "C", "F");
    EXPECT_EQ(rig.Make()->GetSupportedTransfers(), (kdx::TransferKinds_t{0, 8, 15, 16, 17}));
  }
}

TEST(Palm, TheOptionsListInternalStorageThenTheCardsAndTheRememberedOne) {
  struct Case_t {
    std::wstring remembered;
    std::size_t selected;
  };
  // The remembered name is matched without regard to case, so "card b" selects "Card B" at index
  // 2. An empty name, or one no longer in the list, falls back to index 0.
  for (const Case_t& c : {Case_t{L"", 0}, Case_t{L"card b", 2}, Case_t{L"Gone Card", 0}}) {
    PalmRig_t rig;
    // Card B is added before Card A but listed after it, so the list does not follow the order of
    // adding. The "pnps" location is no card and must be absent.
    rig.desktop.AddLocation("AnnF", 3, "sdig", "Card B");
    rig.desktop.AddLocation("AnnF", 4, "sdig", "Card A");
    rig.desktop.AddLocation("AnnF", 5, "pnps", "Phone");
    kdx::GetDeviceSettings().palmLocation.Set(c.remembered);
    auto palm = rig.Make();
    EXPECT_TRUE(palm->HasTransferOptions(kdx::TransferKinds_t{1}));
    EXPECT_FALSE(palm->HasTransferOptions(kdx::TransferKinds_t{8}));
    wxWindow* window = palm->CreateOptionsDialog({0}, nullptr);
    // A second request gives back the same window, and optionsMade stays at 1, so a choice made in
    // it is not lost.
    EXPECT_EQ(palm->CreateOptionsDialog({0}, nullptr), window);
    EXPECT_EQ(rig.windows->optionsMade, 1);
    EXPECT_EQ(rig.windows->lastOptions->entries,
              (std::vector<std::wstring>{L"Internal Storage", L"Card A", L"Card B"}));
    EXPECT_EQ(rig.windows->lastOptions->selected, c.selected) << glo::ToUtf8(c.remembered);
    // Kind 8 has no options, as HasTransferOptions says, and asking for its dialog regardless is
    // an assertion failure.
    EXPECT_THROW(palm->CreateOptionsDialog({8}, nullptr), glo::Assert_t);
  }
  // Without cards the list is "Internal Storage" alone.
  PalmRig_t rig;
  auto palm = rig.Make();
  palm->CreateOptionsDialog({0}, nullptr);
  EXPECT_EQ(rig.windows->lastOptions->entries, (std::vector<std::wstring>{L"Internal Storage"}));
}

TEST(Palm, SendUsesTheChosenLocationAndRemembersOnlyAChoice) {
  {
    PalmRig_t rig;
    // The remembered card is not present and no options dialog is opened, so the transfer falls
    // back to internal storage. The setting must survive that fallback, or the card would be
    // forgotten the first time it is not inserted.
    kdx::GetDeviceSettings().palmLocation.Set(L"Card A");
    vdb::Database_t database(vdb::Name_t(L""), 32);
    rig.Make()->Send(database, {1});
    ASSERT_EQ(rig.windows->sent.size(), 1u);
    EXPECT_EQ(rig.windows->sent[0].location, L"Internal Storage");
    EXPECT_EQ(rig.windows->sent[0].userName, L"Ann");
    EXPECT_EQ(rig.windows->sent[0].direction, 0);
    EXPECT_TRUE(rig.windows->imageExisted);
    EXPECT_FALSE(std::filesystem::exists(glo::ToUtf8(rig.windows->sent[0].imagePath)));
    EXPECT_EQ(kdx::GetDeviceSettings().palmLocation.Get(), L"Card A");
  }
  {
    PalmRig_t rig;
    rig.desktop.AddLocation("AnnF", 4, "sdig", "Card A");
    vdb::Database_t database(vdb::Name_t(L""), 32);
    auto palm = rig.Make();
    palm->CreateOptionsDialog({1}, nullptr);
    // Stands for the user's click: the entries are "Internal Storage" and "Card A", so index 1 is
    // the card.
    rig.windows->lastOptions->selected = 1;
    palm->Send(database, {1});
    EXPECT_EQ(rig.windows->sent.at(0).location, L"Card A");
    EXPECT_EQ(kdx::GetDeviceSettings().palmLocation.Get(), L"Card A");
    rig.windows->result = 2;
    EXPECT_THROW(palm->Send(database, {1}), kdx::IncompleteTransfer_t);
  }
}

TEST(Palm, AReceiveWithoutTracksSaysSoAndIsIncomplete) {
  PalmRig_t rig;
  const std::wstring noTracks = L"The selected device has no tracks on it.";
  // One device serves all three receives although the setting and the file change in between, so
  // Receive has to look them up on each call.
  auto palm = rig.Make();
  // No "FileName" setting.
  EXPECT_THROW(palm->Receive({8}), kdx::IncompleteTransfer_t);
  ASSERT_EQ(rig.windows->messages.shown.size(), 1u);
  EXPECT_EQ(rig.windows->messages.shown[0].text, noTracks);
  EXPECT_EQ(rig.windows->messages.shown[0].flags, 0x30u);

  // A file written by a newer version of the program.
  const auto trackFile = rig.desktop.root / "tracks.vdb";
  rig.desktop.AddSetting("AnnF", "TrackConduit", "FileName", trackFile.string());
  {
    // The block closes the stream, so the file is complete before Receive opens it. The same holds
    // for the second file below.
    bin::ofstream out(trackFile.wstring());
    doc::Info_t newer = vdb::GetCurrentDocInfo();
    newer.buildInfo.version = static_cast<std::uint16_t>(newer.buildInfo.version + 1);
    doc::Info_t::Write(out, newer);
  }
  EXPECT_THROW(palm->Receive({8}), kdx::IncompleteTransfer_t);
  ASSERT_EQ(rig.windows->messages.shown.size(), 2u);
  EXPECT_EQ(rig.windows->messages.shown[1].text,
            win::ResourceString_t(8408, __FILE__, __LINE__).FormatArgs({win::GetAppMetaData().GetProductName()},
                                                                        __FILE__, __LINE__));
  // A file of this version without records holds no tracks.
  {
    bin::ofstream out(trackFile.wstring());
    // Only the document info is written. The file is readable, so the answer is the message about
    // missing tracks and not the one about a newer version.
    doc::Info_t::Write(out, vdb::GetCurrentDocInfo());
  }
  EXPECT_THROW(palm->Receive({8}), kdx::IncompleteTransfer_t);
  EXPECT_EQ(rig.windows->messages.shown.back().text, noTracks);
}

TEST(Palm, AReceiveReadsTheTracksOfTheTrackConduitsFile) {
  PalmRig_t rig;
  const auto trackFile = rig.desktop.root / "tracks.vdb";
  rig.desktop.AddSetting("AnnF", "TrackConduit", "FileName", trackFile.string());
  {
    vdb::Database_t written(vdb::Name_t(L""), 32);
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(100 * i, 7)));
    written.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);
    bin::ofstream out(trackFile.wstring());
    // The order is that of the file format: document info first, then the records, written through
    // a context that carries the same info.
    doc::Info_t::Write(out, vdb::GetCurrentDocInfo());
    vdb::DocContext_t context(out, vdb::GetCurrentDocInfo());
    written.Write(context);
  }
  auto palm = rig.Make();
  // The pointer is not deleted here, and the device stays in scope while the result is examined.
  vdb::Database_t* received = palm->Receive({8});
  ASSERT_NE(received, nullptr);
  ASSERT_EQ(received->GetTracks().size(), 1u);
  EXPECT_EQ(received->GetTracks().begin()->first.GetName().GetText(), L"WALK");
  EXPECT_TRUE(rig.windows->messages.shown.empty());
}

TEST(Palm, TheFinderListsNoPalmWithoutTheUserDataLibrary) {
  PalmRig_t rig;
  const auto& backEnds = kdx::GetFinderBackEnds();
  EXPECT_EQ(backEnds.palmUsers(), std::optional<std::vector<std::wstring>>(std::vector<std::wstring>{L"Ann"}));
  // The users are looked up anew on each call, so removing the library shows at once. The answer
  // is then nullopt, which is distinct from an empty list of users, while making the device
  // directly throws.
  std::filesystem::remove(rig.desktop.root / "UserData.dll");
  EXPECT_EQ(backEnds.palmUsers(), std::nullopt);
  EXPECT_THROW(rig.Make(), plm::UserDataMissing_t);
}

}  // namespace
