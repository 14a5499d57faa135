// Save As's text, DXF and GPX rows: the export driver's order, the file
// names, the DXF options kept in the settings, and failures that leave the
// target and the document as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_Registry.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "fmt/FMT_TabFormatter.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"

namespace {

namespace fs = std::filesystem;
using vdapptest::FakeHost_t;
using vdapptest::FolderEntries;
using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// Records every call; throws at the call of the given number (from 1).
class RecordingFormatter_t : public fmt::Formatter_t {
 public:
  std::vector<std::wstring> calls;
  // The address of the database handed to WriteRoute, kept so that a test can tell the document's
  // own database from a copy.
  const vdb::Database_t* routeDatabase = nullptr;
  // 0 means no failure: the count is compared after the call is recorded, so it is at least 1 by
  // then. Any other value needs failure to be set, because calling an empty std::function throws
  // std::bad_function_call instead.
  std::size_t failAt = 0;
  std::function<void()> failure;

  void Start() override { Call(L"Start"); }
  void WriteHeader() override { Call(L"WriteHeader"); }
  void StartWaypoints() override { Call(L"StartWaypoints"); }
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t&) override {
    Call(L"Waypoint " + key.GetName().GetText());
  }
  void EndWaypoints() override { Call(L"EndWaypoints"); }
  void StartRoutes() override { Call(L"StartRoutes"); }
  void WriteRoute(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t&) override {
    routeDatabase = &database;
    Call(L"Route " + key.GetName().GetText());
  }
  void EndRoutes() override { Call(L"EndRoutes"); }
  void StartTracks() override { Call(L"StartTracks"); }
  void WriteTrack(const vdb::TrackId_t& key, const vdb::Track_t&) override { Call(L"Track " + key.GetName().GetText()); }
  void EndTracks() override { Call(L"EndTracks"); }
  void StartMaps() override { Call(L"StartMaps"); }
  void WriteMap(const std::wstring& name, const std::wstring& area, std::uint32_t size) override {
    Call(L"Map " + name + L" " + area + L" " + std::to_wstring(size));
  }
  void EndMaps() override { Call(L"EndMaps"); }
  void Finish() override { Call(L"Finish"); }

 private:
  void Call(const std::wstring& call) {
    // Recording comes before the check, so the call that fails is part of the list.
    calls.push_back(call);
    if (calls.size() == failAt) failure();
  }
};

// Passes every call on to the tab-text formatter and fails at the second
// waypoint, as a position that cannot be written would.
class FailingTabFormatter_t : public fmt::TabFormatter_t {
 public:
  using fmt::TabFormatter_t::TabFormatter_t;
  void WriteWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override {
    // The first waypoint goes through to the real formatter and the exception comes at the second,
    // so the export breaks off with part of its output already produced.
    if (++m_waypoints == 2) throw glo::OutOfRange_t(__FILE__, __LINE__);
    fmt::TabFormatter_t::WriteWaypoint(key, waypoint);
  }

 private:
  int m_waypoints = 0;
};

// Every test works on a fresh folder, host and document. The document uses m_host for its dialogs
// and messages, so it is declared after the host and reset in TearDown, before the host is
// replaced or destroyed.
class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    m_host = FakeHost_t{};
    m_dir = vdtest::MakeTempDir("export");
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    // The registry is one instance shared by all tests, so the default directory and the DXF
    // options are set back here; otherwise the options stored by one test would show up in the
    // next.
    vd::Registry_t::Instance().DefaultDirectory().Set(L"");
    vd::DxfSettings_t().Write();
  }
  void TearDown() override { m_document.reset(); }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }

  // The document of "trip.vdb", then changed: modified, with an undo step.
  void StartWithTrip() {
    vdb::Database_t trip(vdb::Name_t(L""), 32);
    trip.InsertWaypoint(Wpt(L"Summit"), vdb::Waypoint_t(geo::Position_t(566697074, 1000, 2400.0)));
    trip.InsertWaypoint(Wpt(L"Valley"), vdb::Waypoint_t(geo::Position_t(566000000, 2000, 600.0)));
    // Going through a real file gives the document the title and path that SaveAs compares
    // against. The waypoint added after opening is in the document but not in trip.vdb, so finding
    // Hut in an export proves that the current records were written.
    vdb::SaveDocumentFile((m_dir / "trip.vdb").wstring(), trip, vdb::GetCurrentDocInfo());
    ASSERT_TRUE(m_document->OpenDocumentFile((m_dir / "trip.vdb").wstring()));
    Db().InsertWaypoint(Wpt(L"Hut"), vdb::Waypoint_t(geo::Position_t(566300000, 1500)));
    Db().EndTransaction();
  }
  // Save As with the row and the typed name; the document stays as it was.
  void SaveAs(const std::wstring& typed, int row) {
    const std::size_t undo = m_document->GetUndoJournal().GetSize();
    // The host answers the file dialog with this path and filter row: 4 is text, 5 DXF and 6 GPX.
    m_host.AnswerFile((m_dir / typed).wstring(), row);
    // An export writes a copy in another format and does not count as saving the document, hence
    // the false result even when the file was written. Title, path, modified mark and undo steps
    // must not move, whether the export succeeds or fails.
    EXPECT_FALSE(m_document->FileSaveAs());
    EXPECT_EQ(m_document->GetTitle(), L"trip");
    EXPECT_EQ(m_document->GetPathName(), (m_dir / "trip.vdb").wstring());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
  }

  FakeHost_t m_host;
  fs::path m_dir;
  std::unique_ptr<vd::Document_t> m_document;
};

TEST_F(ExportTest, TheDriverCallsOnlyTheSectionsThatHaveRecordsInKeyOrder) {
  struct Case_t {
    const char* name;
    std::function<void(vdb::Database_t&)> fill;
    std::vector<std::wstring> calls;
  };
  // Inserted in reverse, so the expected A before b can only come from the key order of the table.
  const auto waypoints = [](vdb::Database_t& db) {
    db.InsertWaypoint(Wpt(L"b"), vdb::Waypoint_t(geo::Position_t(2, 2)));
    db.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(geo::Position_t(1, 1)));
  };
  const Case_t cases[] = {
      {"nothing", [](vdb::Database_t&) {}, {L"Start", L"WriteHeader", L"Finish"}},
      {"waypoints only",
       waypoints,
       {L"Start", L"WriteHeader", L"StartWaypoints", L"Waypoint A", L"Waypoint b", L"EndWaypoints", L"Finish"}},
      {"every table",
       [&](vdb::Database_t& db) {
         // The waypoints go in first because the route below names both of them.
         waypoints(db);
         vdb::Route_t route;
         route.points.emplace_back(Wpt(L"A"));
         route.points.emplace_back(Wpt(L"b"));
         db.InsertRouteAsIs(Rte(L"Walk"), route);
         vdb::Track_t track;
         track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(5, 5)));
         db.InsertTrack(Trk(L"Run"), track);
         // The maps also go in reversed. The size comes from the host's product table: map 3 is
         // listed there with 1465, map 4 is not and is written with 0.
         db.InsertMap(vdb::Map_t(4, L"South", 7, L"Topo", L"S 1"));
         db.InsertMap(vdb::Map_t(3, L"North", 7, L"Topo", L"N 1"));
       },
       {L"Start", L"WriteHeader", L"StartWaypoints", L"Waypoint A", L"Waypoint b", L"EndWaypoints", L"StartRoutes",
        L"Route Walk", L"EndRoutes", L"StartTracks", L"Track Run", L"EndTracks", L"StartMaps", L"Map North N 1 1465",
        L"Map South S 1 0", L"EndMaps", L"Finish"}},
      {"maps only",
       [](vdb::Database_t& db) { db.InsertMap(vdb::Map_t(3, L"North", 7, L"Topo", L"N 1")); },
       {L"Start", L"WriteHeader", L"StartMaps", L"Map North N 1 1465", L"EndMaps", L"Finish"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is run again by hand so that each case starts empty. SetUp replaces m_host, so
    // whatever a case sets on the host, such as the tile sizes, must come after it.
    TearDown();
    SetUp();
    m_host.products.tileSizes = {{3, 1465}};
    c.fill(Db());
    Db().EndTransaction();
    RecordingFormatter_t formatter;
    m_document->ExportWithFormatter(formatter);
    EXPECT_EQ(formatter.calls, c.calls);
    if (!Db().GetRoutes().empty()) {
      EXPECT_EQ(formatter.routeDatabase, &Db());
    }
    // The busy state must be back at 0 after the export, or the program would go on looking busy.
    EXPECT_EQ(m_host.busyDepth, 0);
  }
}

TEST_F(ExportTest, TextGetsItsExtensionOnlyWhenTheNameHasNone) {
  StartWithTrip();
  // A trailing dot counts as an extension, even an empty one: out. stays out. and does not become
  // out.txt.
  const std::pair<const wchar_t*, const char*> names[] = {{L"out", "out.txt"}, {L"out.", "out."}, {L"out.csv", "out.csv"}};
  for (const auto& [typed, written] : names) {
    SCOPED_TRACE(written);
    SaveAs(typed, 4);
    const std::string text = vdtest::ReadFileBytes(m_dir / written);
    // rfind with position 0 can match at the start alone, so this checks that the file begins with
    // the Grid line.
    EXPECT_EQ(text.rfind("Grid\t", 0), 0u);
    EXPECT_NE(text.find("\r\nWaypoint\tHut\t"), std::string::npos);
  }
  EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(ExportTest, GpxIsWrittenWithItsExtensionAndReadsBack) {
  StartWithTrip();
  SaveAs(L"walk", 6);
  const std::string text = vdtest::ReadFileBytes(m_dir / "walk.gpx");
  EXPECT_NE(text.find("<name>Hut</name>"), std::string::npos);
  // From here on the host uses the real readers, so the GPX file is parsed again by the program's
  // own import.
  m_host.libraryReaders = true;
  // The export left the document modified, so opening another file asks about saving first, and
  // the answer is no.
  m_host.answers = {win::kIdNo};
  ASSERT_TRUE(m_document->OpenDocumentFile((m_dir / "walk.gpx").wstring()));
  // Summit, Valley and the unsaved Hut.
  EXPECT_EQ(Db().GetWaypoints().size(), 3u);
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsNamedWithItsExtensionAndStaysAsItWas) {
  StartWithTrip();
  const std::pair<int, const char*> rows[] = {{4, "locked.txt"}, {5, "locked.dxf"}, {6, "locked.gpx"}};
  for (const auto& [row, file] : rows) {
    SCOPED_TRACE(file);
    m_host.messages.clear();
    const fs::path locked = m_dir / file;
    vdtest::WriteFileBytes(locked, "old");
    // Taking away the write permission makes the target refuse to open for writing. This relies on
    // the permission bits being enforced for the account that runs the tests.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    SaveAs(L"locked", row);
    ASSERT_EQ(m_host.messages.size(), 1u);
    // The typed name was locked without an extension, so the message must carry the name as
    // completed.
    EXPECT_EQ(m_host.messages[0].text, L"Access to " + locked.wstring() + L" was denied.");
    EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconError});
    EXPECT_EQ(vdtest::ReadFileBytes(locked), "old");
  }
  // The listing is exact, so a temporary file left behind by a failed export would show.
  EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string>{"locked.dxf", "locked.gpx", "locked.txt", "trip.vdb"}));
}

TEST_F(ExportTest, DxfOkKeepsTheEightOptionsAndWritesTheChosenFormattersFile) {
  struct Case_t {
    const char* name;
    bool symbols;
    const char* blocks;  // what follows the BLOCKS section's name
  };
  const Case_t cases[] = {
      {"symbols: the full formatter", true, "  0\r\nBLOCK\r\n"},
      {"no symbols: the lite formatter", false, "  0\r\nENDSEC\r\n"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithTrip();
    // Stands in for the user: it works the dialog's logic and returns true for OK. It has to be
    // set after SetUp, which gives the test a new host.
    m_host.dxfDialog = [&c](vd::ExportDxfLogic_t& logic) {
      logic.OnUtmCoordinates();
      logic.OnCreateSymbols(c.symbols);
      logic.OnWesternPositive(true);
      logic.OnIncludeElevation(false);
      std::map<int, std::wstring> texts = FakeHost_t::DxfScaleTexts(logic);
      // The four scales differ from each other and from the default 1, so two swapped settings
      // would be noticed below.
      texts[vd::kDxfXyScale] = L"0.5";
      texts[vd::kDxfProximityScale] = L"2";
      texts[vd::kDxfZScale] = L"3";
      texts[vd::kDxfTextHeight] = L"4";
      return !logic.OnOk(texts).has_value();
    };
    SaveAs(L"trip", 5);
    EXPECT_EQ(m_host.dxfDialogs, 1);
    EXPECT_TRUE(m_host.messages.empty());
    vd::Registry_t& settings = vd::Registry_t::Instance();
    // The stored names differ from the dialog's: degrees holds the XY scale, major units the
    // proximity scale, minor units the Z scale and text units the text height.
    EXPECT_EQ(settings.DegreesToDUs().Get(), 0.5);
    EXPECT_EQ(settings.MajorUnitsToDUs().Get(), 2.0);
    EXPECT_EQ(settings.MinorUnitsToDUs().Get(), 3.0);
    EXPECT_EQ(settings.TextUnitsToDUs().Get(), 4.0);
    EXPECT_FALSE(settings.IncludeElevInfo().Get());
    EXPECT_TRUE(settings.AdjustWestern().Get());
    EXPECT_EQ(settings.ExportDXFSymbols().Get(), c.symbols);
    EXPECT_EQ(settings.CoordFormat().Get(), 1);
    const std::string dxf = vdtest::ReadFileBytes(m_dir / "trip.dxf");
    const std::size_t blocks = dxf.find("  2\r\nBLOCKS\r\n");
    ASSERT_NE(blocks, std::string::npos);
    // The section's opening, from the group code to the line end after BLOCKS, is 13 characters: 3
    // and a line end of 2, then 6 and 2. With symbols a block definition follows at once; without
    // them the section ends empty.
    EXPECT_EQ(dxf.substr(blocks + 13, std::string(c.blocks).size()), c.blocks);
    EXPECT_NE(dxf.find("Regardless of their actual UTM zone, DXF XY coordinates use zone"), std::string::npos);
  }
}

TEST_F(ExportTest, DxfCancelKeepsTheOptionsAndWritesNothing) {
  StartWithTrip();
  vd::DxfSettings_t stored;
  stored.xyScale = 7.0;
  stored.symbols = false;
  stored.Write();
  m_host.dxfDialog = [](vd::ExportDxfLogic_t& logic) {
    logic.OnCreateSymbols(true);
    logic.OnUtmCoordinates();
    std::map<int, std::wstring> texts = FakeHost_t::DxfScaleTexts(logic);
    texts[vd::kDxfXyScale] = L"9";
    // OK is accepted and changes the logic's settings, but the dialog then returns false. The
    // stored options must stay at 7 and no symbols, so storing them depends on the dialog's result
    // and not on OnOk.
    EXPECT_FALSE(logic.OnOk(texts).has_value());
    return false;  // and then Cancel
  };
  SaveAs(L"trip", 5);
  EXPECT_EQ(vd::Registry_t::Instance().DegreesToDUs().Get(), 7.0);
  EXPECT_FALSE(vd::Registry_t::Instance().ExportDXFSymbols().Get());
  EXPECT_EQ(vd::Registry_t::Instance().CoordFormat().Get(), 0);
  EXPECT_FALSE(fs::exists(m_dir / "trip.dxf"));
}

TEST_F(ExportTest, ADocumentWithNothingToDrawSaysSoWithoutTheDialog) {
  StartWithTrip();
  for (const wchar_t* name : {L"Summit", L"Valley", L"Hut"}) Db().EraseWaypoint(Wpt(name));
  // A track without points keeps the document from being empty while still giving no position to
  // build a box from.
  vdb::Track_t empty;
  Db().InsertTrack(Trk(L"Empty"), empty);
  Db().EndTransaction();
  SaveAs(L"trip", 5);
  EXPECT_EQ(m_host.dxfDialogs, 0);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text, L"This document holds nothing with a position to draw in a DXF file.");
  EXPECT_FALSE(fs::exists(m_dir / "trip.dxf"));
}

TEST_F(ExportTest, FailuresWhileWritingAreReportedAndLeaveTheTargetAsItWas) {
  StartWithTrip();
  const fs::path target = m_dir / "out.txt";
  vdtest::WriteFileBytes(target, "old text");
  struct Case_t {
    const char* name;
    std::function<std::unique_ptr<fmt::Formatter_t>()> make;
    std::wstring message;
  };
  const std::wstring name = target.wstring();
  const std::wstring base = (m_dir / "out").wstring();
  const Case_t cases[] = {
      {"a position outside the zone",
       [&] { return std::make_unique<FailingTabFormatter_t>(base, true, geo::GetSettings()); },
       L"Some of the graphics are out of the UTM range"},
      {"the file cannot be opened",
       [&]() -> std::unique_ptr<fmt::Formatter_t> { throw fmt::NoAccess_t(__FILE__, __LINE__, L"/gone/out.txt"); },
       L"Access to /gone/out.txt was denied."},
      {"a write fails",
       [&] {
         auto formatter = std::make_unique<RecordingFormatter_t>();
         // The first four calls are Start, WriteHeader, StartWaypoints and the first waypoint, so
         // the fifth is the second waypoint. The disk-full error is reported with the same access
         // text as a file that cannot be opened.
         formatter->failAt = 5;
         formatter->failure = [&] { throw win::FileError_t(__FILE__, __LINE__, name, win::kErrorDiskFull); };
         return formatter;
       },
       L"Access to " + name + L" was denied."},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.messages.clear();
    m_document->ExportFormatted(name, c.make);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, c.message);
    EXPECT_EQ(vdtest::ReadFileBytes(target), "old text");
    EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string>{"out.txt", "trip.vdb"}));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_host.busyDepth, 0);
  }
}

}  // namespace
