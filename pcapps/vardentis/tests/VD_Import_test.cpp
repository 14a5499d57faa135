// Opening exchange files: the content is read into a fresh database and
// replaces the document's only when the read succeeded; fitness logs pass
// through a temporary GPX file. Also the older own format through Save As
// and Open.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "VDB_DocChecker.h"
#include "VD_Document.h"
#include "VD_Registry.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Exception.h"
#include "loc/LOC_Document.h"
#include "support/TestEnv.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_Exception.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "xml/XML_Exception.h"

namespace {

namespace fs = std::filesystem;
using vdapptest::FakeHost_t;
using vdapptest::Wpt;

// Lists waypoints first and then tracks, marked by a prefix, so one comparison covers both tables
// and shows records that should not be there.
std::vector<std::wstring> ImportedNames(const vdb::Database_t& database) {
  std::vector<std::wstring> names;
  for (const auto& [key, waypoint] : database.GetWaypoints()) names.push_back(key.GetName().GetText());
  for (const auto& [key, track] : database.GetTracks()) names.push_back(L"track " + key.GetName().GetText());
  return names;
}

// The temporary files of the program's temporary folder.
std::vector<std::string> TempFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(win::GetAppTempFolder())))
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before two listings are
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

// A reader that stores a waypoint and a track of the given name.
vdapptest::FakeReaders_t::Read_t Stores(const std::wstring& name) {
  // The name is captured by value because the reader is called long after Stores has returned. The
  // path is ignored: the fake reader never opens the file.
  return [name](const std::wstring&, vdb::Database_t& database) {
    database.InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(1000, 2000)));
    vdb::Track_t track;
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000, 2000)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(name)), track);
  };
}

class ImportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host is replaced before the document that uses it is made. A test that calls SetUp again
    // must call TearDown first and must set its readers and answers afterwards, since they belong
    // to the host.
    m_host = FakeHost_t{};
    m_dir = vdtest::MakeTempDir("import");
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    vd::Registry_t::Instance().DefaultDirectory().Set(L"");
  }
  void TearDown() override { m_document.reset(); }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  vdapptest::FakeReaders_t& Readers() { return *m_host.readers; }

  // The document opened from "home.vdb" with waypoint Home, then an added
  // waypoint, an undone one and a redo step waiting: modified, both
  // histories in use.
  void StartWithHistory() {
    vdb::Database_t home(vdb::Name_t(L""), 32);
    home.InsertWaypoint(Wpt(L"Home"), vdb::Waypoint_t(geo::Position_t(5, 5)));
    vdb::SaveDocumentFile((m_dir / "home.vdb").wstring(), home, vdb::GetCurrentDocInfo());
    ASSERT_TRUE(m_document->OpenDocumentFile((m_dir / "home.vdb").wstring()));
    // Each waypoint is a transaction of its own, so the one undo takes back Undone alone. Kept can
    // then still be undone and Undone redone, which gives a failed import both histories to
    // damage.
    for (const wchar_t* name : {L"Kept", L"Undone"}) {
      Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(7, 7)));
      Db().EndTransaction();
    }
    m_document->OnEditUndo();
    ASSERT_TRUE(m_document->CanUndo() && m_document->CanRedo() && m_document->IsModified());
    // Only messages of the import itself should count in the tests.
    m_host.messages.clear();
  }
  // Checks all that a failed import could disturb: records, both histories, the modified mark,
  // path and title. A reader's half-read records would show up as extra names.
  void ExpectHistoryKept() {
    EXPECT_EQ(ImportedNames(Db()), (std::vector<std::wstring>{L"Home", L"Kept"}));
    EXPECT_TRUE(m_document->CanUndo());
    EXPECT_TRUE(m_document->CanRedo());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_document->GetPathName(), (m_dir / "home.vdb").wstring());
    EXPECT_EQ(m_document->GetTitle(), L"home");
  }
  fs::path WriteXml(const std::string& name) {
    const fs::path path = m_dir / name;
    // The content is well-formed but means nothing to the program: the fake readers ignore it, and
    // it merely has to pass the XML check.
    vdtest::WriteFileBytes(path, "<?xml version=\"1.0\"?><data/>");
    return path;
  }

  FakeHost_t m_host;
  fs::path m_dir;
  std::unique_ptr<vd::Document_t> m_document;
};

TEST_F(ImportTest, AnImportHoldsOnlyTheFilesRecordsWithoutHistoryAndAsksForANameOnSave) {
  struct Case_t {
    const char* file;
    std::wstring reader;  // the reader's record of the call, without the path
  };
  // A KML file goes to the GPX reader, and the extension is matched without regard to case, as
  // caches.LOC shows.
  const Case_t cases[] = {{"trip.gpx", L"gpx"}, {"places.kml", L"gpx"}, {"caches.LOC", L"loc"}, {"run.swx", L"swx"}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    StartWithHistory();
    // This reader also serves the fitness log, whose transform writes a GPX text that is then read
    // like any other.
    Readers().gpx = Stores(L"Imported");
    Readers().loc = Stores(L"Imported");
    const fs::path path = WriteXml(c.file);
    m_host.answers = {win::kIdNo};  // the changes are not saved
    ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
    ASSERT_FALSE(Readers().calls.empty());
    // Reader names have three letters, so four characters cover the name and the blank after it.
    // Just the first call is looked at, because a fitness log causes a second one to the GPX
    // reader.
    EXPECT_EQ(Readers().calls[0].substr(0, 4), c.reader + L" ");
    EXPECT_EQ(Readers().calls[0].substr(4, path.wstring().size()), path.wstring());
    EXPECT_EQ(ImportedNames(Db()), (std::vector<std::wstring>{L"Imported", L"track Imported"}));
    // The import becomes a new, unnamed document: not modified, without undo or redo and without a
    // path, so a later Save cannot write the program's format over the exchange file. Only the
    // title recalls the file, as caches for caches.LOC.
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_FALSE(m_document->CanUndo());
    EXPECT_FALSE(m_document->CanRedo());
    EXPECT_EQ(m_document->GetPathName(), L"");
    EXPECT_EQ(m_document->GetTitle(), fs::path(c.file).stem().wstring());
    EXPECT_EQ(m_host.viewUpdates.back(), 0);
    EXPECT_EQ(m_host.messages.size(), 1u);  // only the save question

    // Save has no file: it asks, and Save As version 3 makes the file the
    // document's; the next Save writes there without asking.
    const fs::path saved = m_dir / "saved.vdb";
    m_host.AnswerFile(saved.wstring(), 1);
    ASSERT_TRUE(m_document->DoFileSave());
    EXPECT_EQ(m_host.dialogs.size(), 1u);
    EXPECT_EQ(m_document->GetPathName(), saved.wstring());
    Db().InsertWaypoint(Wpt(L"Later"), vdb::Waypoint_t(geo::Position_t(9, 9)));
    Db().EndTransaction();
    ASSERT_TRUE(m_document->DoFileSave());
    // Still one dialog in all: the second save went to saved.vdb directly.
    EXPECT_EQ(m_host.dialogs.size(), 1u);
  }
}

TEST_F(ImportTest, ARefusedFileIsReportedAndTheDocumentStaysAsItWas) {
  struct Case_t {
    const char* name;
    const char* file;
    std::function<void()> fail;
    std::wstring message;  // 8940 with the path and this, the failure's own text
    bool refused = true;   // false: the message above is the whole text
  };
  const std::wstring outOfMemory = L"Out of memory.";
  // The exceptions cover three outcomes: a failure with its own text, which is added after the
  // line break; one without text, where the message ends at the line break; and lack of memory,
  // which is reported alone, without the file's name.
  const Case_t cases[] = {
      {"XML failure", "a.gpx", [] { throw xml::ParseException_t(__FILE__, __LINE__, L"line: 3"); }, L"line: 3"},
      {"not GPX", "b.gpx", [] { throw gpxex::InvalidGpxFile_t(__FILE__, __LINE__); }, L""},
      {"not LOC", "c.loc", [] { throw loc::InvalidLocFile_t(__FILE__, __LINE__); }, L""},
      {"transform", "d.swx", [] { throw glo::XsltException_t(L"no", __FILE__, __LINE__); }, L"no"},
      {"a failure the readers do not name", "e.gpx", [] { throw vdb::InvalidRoute_t(vdb::RouteId_t(vdb::Name_t(L"R")), __FILE__, __LINE__); }, L"Route: R is invalid"},
      {"parser out of memory", "f.gpx", [] { throw xml::OutOfMemory_t(__FILE__, __LINE__); }, outOfMemory, false},
      {"no memory for the records", "g.loc", [] { throw std::bad_alloc(); }, outOfMemory, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithHistory();
    // Half-way: records are in the fresh database before the failure.
    const auto failing = [&c](const std::wstring& path, vdb::Database_t& database) {
      // Storing records before failing proves that the reader works on a separate database. If it
      // were given the document's own, Partial would turn up in ExpectHistoryKept.
      Stores(L"Partial")(path, database);
      c.fail();
    };
    Readers().gpx = failing;
    Readers().loc = failing;
    // The transform takes two paths and no database, so it has no records to store and simply
    // fails.
    Readers().swx = [&c](const std::wstring&, const std::wstring&) { c.fail(); };
    const fs::path path = WriteXml(c.file);
    // OnOpenDocument is called directly. OpenDocumentFile would first ask about the unsaved
    // changes and add a message, whereas here the single message must be the refusal.
    EXPECT_FALSE(m_document->OnOpenDocument(path.wstring()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text,
              c.refused ? L"\"" + path.wstring() + L"\" could not be imported.\n" + c.message : c.message);
    EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbOk});
    ExpectHistoryKept();
  }
}

// A reader that cannot say the file is XML leaves it to the XML check,
// whose answer decides, whatever the reader made of the file.
TEST_F(ImportTest, AFileThatIsNotXmlGetsTheCheckMessageOnlyWhateverTheReaderDid) {
  struct Case_t {
    const char* name;
    vdapptest::FakeReaders_t::Read_t read;
  };
  const Case_t cases[] = {
      {"the reader took it", Stores(L"Imported")},
      {"the reader refused it", [](const std::wstring&, vdb::Database_t&) {
         throw xml::ParseException_t(__FILE__, __LINE__, L"line: 1");
       }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithHistory();
    Readers().gpx = c.read;
    const fs::path path = m_dir / "junk.gpx";
    vdtest::WriteFileBytes(path, "GPX? no: plain text, not markup");
    EXPECT_FALSE(m_document->OnOpenDocument(path.wstring()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].text.find(path.wstring()), std::wstring::npos);
    // The message names the file but is not the import refusal, and its warning icon sets it apart
    // from the plain style of that refusal.
    EXPECT_EQ(m_host.messages[0].text.find(L"could not be imported"), std::wstring::npos);
    EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconWarning});
    ExpectHistoryKept();
  }
}

TEST_F(ImportTest, AFitnessLogPassesThroughATemporaryFileThatIsAlwaysRemoved) {
  struct Case_t {
    const char* name;
    bool transformFails;
    bool readFails;
    bool anyData;
    bool imported;
  };
  const Case_t cases[] = {
      {"imported", false, false, true, true},
      {"transform fails after writing", true, false, true, false},
      {"reading the GPX text fails", false, true, true, false},
      {"nothing to import", false, false, false, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithHistory();
    // The temporary folder is shared, so the listing is compared with the one taken before and
    // need not be empty.
    const std::vector<std::string> before = TempFiles();
    std::wstring gpxPath;
    Readers().swx = [&](const std::wstring&, const std::wstring& target) {
      gpxPath = target;
      // The target is written before the failure is thrown, so in the second case there is a file
      // to remove although the transform failed.
      vdtest::WriteFileBytes(fs::path(target), "<gpx/>");
      if (c.transformFails) throw glo::XsltException_t(L"stopped", __FILE__, __LINE__);
    };
    Readers().gpx = [&](const std::wstring& path, vdb::Database_t& database) {
      // The reader must get the very file the transform wrote, with its content still in place, so
      // removal can only come after the read.
      EXPECT_EQ(path, gpxPath);
      EXPECT_EQ(vdtest::ReadFileBytes(fs::path(path)), "<gpx/>");
      if (c.readFails) throw gpxex::InvalidGpxFile_t(__FILE__, __LINE__);
      if (c.anyData) Stores(L"Lap")(path, database);
    };
    const fs::path log = WriteXml("morning.swx");
    EXPECT_EQ(m_document->OnOpenDocument(log.wstring()), c.imported);
    // Without this the checks below would say little, since an empty path does not exist either.
    ASSERT_FALSE(gpxPath.empty());
    // Appending an empty name makes the folder end in a separator, so parent_path gives the folder
    // itself whether or not the original ended in one.
    EXPECT_EQ(fs::path(gpxPath).parent_path(), (fs::path(win::GetAppTempFolder()) / "").parent_path());
    EXPECT_EQ(fs::path(gpxPath).filename().string().substr(0, 3), "tmp");
    EXPECT_FALSE(fs::exists(fs::path(gpxPath)));
    EXPECT_EQ(TempFiles(), before);
    if (c.imported) {
      EXPECT_TRUE(m_host.messages.empty());
      EXPECT_EQ(ImportedNames(Db()), (std::vector<std::wstring>{L"Lap", L"track Lap"}));
      continue;
    }
    // The three failures share one check. The two with data get the refusal, with the transform's
    // text or none after the line break; a read that stores nothing is refused too, with a message
    // of its own. All of them name the log the user opened, not the temporary file.
    ASSERT_EQ(m_host.messages.size(), 1u);
    // The stylesheet's failure says what stopped it; the reader's here says nothing.
    EXPECT_EQ(m_host.messages[0].text, c.anyData ? L"\"" + log.wstring() + L"\" could not be imported.\n" +
                                                       (c.transformFails ? L"stopped" : L"")
                                                 : L"No data for import found in " + log.wstring() + L".");
    ExpectHistoryKept();
  }
}

// The exchange libraries' own readers behind Open, one small file each.
TEST_F(ImportTest, TheProgramsReadersImportGpxLocAndFitnessLogs) {
  m_host.libraryReaders = true;
  struct Case_t {
    const char* file;
    std::string text;
    std::vector<std::wstring> names;  // empty: refused with 8940
    std::wstring where = L"";         // of a refusal: after the file's path in the parser's text
  };
  // Names come from different places: a LOC waypoint takes the id attribute, GC1, and not the text
  // Old oak, and an activity's Id becomes the name of the track. For the refused value, the
  // reported char 15 lies just past the 14 characters of the ele element on the fourth line.
  const Case_t cases[] = {
      {"walk.gpx",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
       "creator=\"test\"><wpt lat=\"47.5\" lon=\"8.25\"><name>Bridge</name></wpt><trk><name>Walk</name><trkseg>"
       "<trkpt lat=\"47.5\" lon=\"8.25\"/><trkpt lat=\"47.6\" lon=\"8.3\"/></trkseg></trk></gpx>\n",
       {L"Bridge", L"track Walk"}},
      {"old.gpx",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"test\">"
       "<wpt lat=\"1\" lon=\"2\"><name>Well</name></wpt></gpx>\n",
       {L"Well"}},
      {"caches.loc",
       "<?xml version=\"1.0\"?>\n<loc version=\"1.0\" src=\"test\"><waypoint><name id=\"GC1\"><![CDATA[Old oak]]>"
       "</name><coord lat=\"47.5\" lon=\"-122.25\"/></waypoint></loc>\n",
       {L"GC1"}},
      {"run.swx",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StridewayDatabase "
       "xmlns=\"http://www.korvex.example/xmlschemas/StridewayDatabase/v2\"><Activities><Activity Sport=\"Running\">"
       "<Id>Run 1</Id><Lap><TotalTimeSeconds>5</TotalTimeSeconds><Track><Trackpoint><Time>2010-01-01T00:00:01Z</Time>"
       "<Position><LatitudeDegrees>1</LatitudeDegrees><LongitudeDegrees>2</LongitudeDegrees></Position></Trackpoint>"
       "</Track></Lap></Activity></Activities></StridewayDatabase>\n",
       {L"track Run 1"}},
      {"broken.gpx",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"t\">"
       "<wpt lon=\"2\"/></gpx>\n",
       {}, L", line: 2, char: "},
      // The parser calls the refused value an invalid character, which
      // sends the file through the repair: the text still names this file.
      {"refused value.gpx",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"t\">\n"
       "<wpt lat=\"1\" lon=\"2\">\n<ele>1e1</ele></wpt></gpx>\n",
       {}, L", line: 4, char: 15\n"},
  };
  const std::vector<std::string> before = TempFiles();
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.file);
    // The cases share one document. That works because an import leaves it unmodified and a
    // refusal leaves it alone, so OnOpenDocument finds no changes to lose.
    m_host.messages.clear();
    const fs::path path = m_dir / c.file;
    vdtest::WriteFileBytes(path, c.text);
    const bool opened = m_document->OnOpenDocument(path.wstring());
    EXPECT_EQ(opened, !c.names.empty());
    if (opened) {
      EXPECT_EQ(ImportedNames(Db()), c.names);
      EXPECT_TRUE(m_host.messages.empty());
    } else {
      ASSERT_EQ(m_host.messages.size(), 1u);
      const std::wstring refusal = L"\"" + path.wstring() + L"\" could not be imported.\n";
      EXPECT_EQ(m_host.messages[0].text.substr(0, refusal.size()), refusal);
      // The parser's text must give the path of the opened file even when a repaired copy was
      // parsed. For broken.gpx the expected text stops before the column and leaves it open.
      EXPECT_NE(m_host.messages[0].text.find(L"\nFile Path: " + path.wstring() + c.where), std::wstring::npos)
          << glo::ToUtf8(m_host.messages[0].text);
    }
  }
  EXPECT_EQ(TempFiles(), before);
}

// ---- The older own format ----

TEST_F(ImportTest, AVdtFileKeepsOnlyWhatItsVersionHoldsAndOpensConverted) {
  vdb::Waypoint_t waypoint(geo::Position_t(123456, 654321));
  waypoint.comment = L"camp";
  waypoint.categories = 0x5;
  waypoint.SetLinks({L"https://example.org/camp"});
  waypoint.phoneNumbers = {vdb::ContactInfo_t(L"555 0100", std::wstring(L"Office"))};
  Db().InsertNewWaypoint(Wpt(L"Camp"), waypoint);
  // Inserting a new waypoint sets its modified time. Checking that here gives weight to the later
  // check that the time is gone after reading the older format.
  ASSERT_TRUE(Db().FindWaypoint(Wpt(L"Camp"))->modifiedTime.IsSet());
  Db().InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Alps")), vdb::KmlOverlayData_t());
  Db().EndTransaction();

  m_host.AnswerFile((m_dir / "camp").wstring(), 3);
  // Like an export, saving in the older format returns false and leaves the document modified,
  // because the file does not hold all that the document does. Hence the save question when the
  // file is opened.
  EXPECT_FALSE(m_document->FileSaveAs());
  const fs::path vdt = m_dir / "camp.vdt";
  ASSERT_TRUE(fs::exists(vdt));

  // The framing as an independent reader sees it: the header ends after the
  // build record, without an application name.
  const std::string bytes = vdtest::ReadFileBytes(vdt);
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(layout.dataVersion, 100);
  EXPECT_EQ(layout.formatVersion, 105);
  EXPECT_FALSE(layout.appName.has_value());
  // The document holds an overlay, yet no K record may be in the file, while the W record must be.
  EXPECT_EQ(layout.Types().find('K'), std::string::npos);
  EXPECT_NE(layout.Types().find('W'), std::string::npos);

  m_host.messages.clear();
  m_host.answers = {win::kIdNo};  // the document's changes are not saved
  ASSERT_TRUE(m_document->OpenDocumentFile(vdt.wstring()));
  ASSERT_EQ(m_host.messages.size(), 1u);  // the save question, no version message
  EXPECT_TRUE(Db().GetKmlOverlays().empty());
  const vdb::Waypoint_t* read = Db().FindWaypoint(Wpt(L"Camp"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->comment, L"camp");
  EXPECT_EQ(read->position, waypoint.position);
  // Categories, links, phone numbers and the modified time were all set before saving and come
  // back at their defaults; comment and position survive.
  EXPECT_EQ(read->categories, 0);
  EXPECT_TRUE(read->links.empty());
  EXPECT_TRUE(read->phoneNumbers.empty());
  EXPECT_FALSE(read->modifiedTime.IsSet());
  // The converted document gets no path, so Save asks for a name instead of writing over the older
  // file.
  EXPECT_EQ(m_document->GetPathName(), L"");
  EXPECT_EQ(m_document->GetTitle(), L"camp");
  EXPECT_FALSE(m_document->DoFileSave());  // asks for a name; cancelled
  // One dialog from Save As and one from this Save, for which no answer was prepared.
  EXPECT_EQ(m_host.dialogs.size(), 2u);
}

}  // namespace
