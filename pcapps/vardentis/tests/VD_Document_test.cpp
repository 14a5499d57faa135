// The document without windows: opening by content, versions, the map-set
// check, undo and redo, Save and Save As with their failures, File Open.

#include "VD_Document.h"

#include <gtest/gtest.h>

#include "VD_TestKeys.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VD_FileOpen.h"
#include "VD_Registry.h"
#include "VD_TestHost.h"
#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "jnl/JNL_Action.h"
#include "support/TestEnv.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_MessageBox.h"

namespace {

using vdapptest::Wpt;

namespace fs = std::filesystem;
using vdapptest::FakeHost_t;
using vdapptest::FolderEntries;


// The longitude is fixed, so waypoints of these tests differ in position by their latitude alone.
vdb::Waypoint_t WptAt(std::int32_t lat, const std::wstring& comment = {}) {
  vdb::Waypoint_t waypoint{geo::Position_t(lat, 1000)};
  waypoint.comment = comment;
  return waypoint;
}

// Ending the transaction makes the insertion one step that a single undo takes back. Without it
// the change would stay open and RollBackOpenTransaction would remove it.
void AddWaypoint(vdb::Database_t& database, const std::wstring& name, std::int32_t lat = 100) {
  database.InsertWaypoint(Wpt(name), WptAt(lat));
  database.EndTransaction();
}

// Starts from the current header and replaces just the two version numbers, so a refusal can be
// put down to them.
doc::Info_t HeaderAt(std::uint16_t formatVersion, std::uint16_t dataVersion) {
  doc::Info_t info = vdb::GetCurrentDocInfo();
  info.formatVersion = formatVersion;
  info.dataVersion = dataVersion;
  return info;
}

// A document file holding the waypoints, written with the header.
fs::path WriteDocFile(const fs::path& path, const std::vector<std::wstring>& waypoints,
                      const doc::Info_t& info = vdb::GetCurrentDocInfo()) {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  std::int32_t lat = 100;
  // The latitude is raised before each use: the first waypoint lies at 1100, the second at 2100,
  // so no two share a position.
  for (const std::wstring& name : waypoints) database.InsertWaypoint(Wpt(name), WptAt(lat += 1000));
  const auto bytes = vdb::WriteDocumentBytes(database, info);
  vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

// Reads the whole stream into a scratch database to get at the header, so a caller also learns
// that the written file can be read back.
std::uint16_t FormatVersionOf(const fs::path& path) {
  const std::string bytes = vdtest::ReadFileBytes(path);
  vdb::Database_t database(vdb::Name_t(L""), 32);
  return vdb::ReadDocumentBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), database)
      .info.formatVersion;
}

// The names come in the database's own order, which is by name and not by insertion: Extra added
// to a document with Trip is listed before it. Expected lists have to be written in that order.
std::vector<std::wstring> WaypointNames(const vdb::Database_t& database) {
  std::vector<std::wstring> names;
  for (const auto& [key, waypoint] : database.GetWaypoints()) names.push_back(key.GetName().GetText());
  return names;
}

class DocumentTest : public testing::Test {
 protected:
  // Tests that loop over cases call TearDown and then SetUp again for a fresh start. The old
  // document has to go first, because it was built on the host that is reset here.
  void SetUp() override {
    m_host = FakeHost_t{};
    m_dir = vdtest::MakeTempDir("doc");
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    // The registry object is shared by the whole process, so both values are put back here.
    // Otherwise a folder or filter set by one test would show up in the next.
    vd::Registry_t::Instance().DefaultDirectory().Set(L"");
    vd::Registry_t::Instance().FileOpenFormat().Set(1);
  }
  void TearDown() override { m_document.reset(); }

  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  // A document with one waypoint "Home" that is not modified.
  void StartWithHome() {
    // The insertion leaves one entry in the undo history, while the cleared mark keeps an open
    // from asking about unsaved changes. Later checks of CanUndo rely on that entry to tell
    // whether the history was replaced.
    AddWaypoint(Db(), L"Home");
    m_document->SetModifiedFlag(false);
  }

  FakeHost_t m_host;
  fs::path m_dir;
  std::unique_ptr<vd::Document_t> m_document;
};

// ---- Opening by content ----

TEST_F(DocumentTest, FilesOpenByTheirContentNotTheirName) {
  struct Case_t {
    const char* name;
    std::string file;
    std::string bytes;  // empty: a document with waypoint "Trip"
    bool opened;
    std::vector<std::wstring> waypoints;  // afterwards
    std::wstring message;                 // empty: the refusal of a database file
  };
  // No GPX namespace: well-formed, but no GPX file.
  const std::string xml = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>";
  const std::string gpx =
      "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"t\">"
      "<wpt lat=\"1\" lon=\"2\"><name>Walk</name></wpt></gpx>";
  const std::string loc = "<?xml version=\"1.0\"?><loc version=\"1.0\" src=\"t\"><waypoint><name id=\"GC1\">One"
                          "</name><coord lat=\"1\" lon=\"2\"/></waypoint></loc>";
  // The extension picks the reader only among XML files: a GPX file called .kml is read as GPX,
  // but one called .loc goes to the LOC reader and is refused. A text file called .vdb gains
  // nothing from its name.
  const Case_t cases[] = {
      {"document named like GPX", "trip.gpx", "", true, {L"Trip"}, L""},
      {"LOC by extension in capitals", "x.LOC", loc, true, {L"GC1"}, L""},
      {"GPX named LOC is no LOC", "y.loc", gpx, false, {L"Home"}, L"*"},
      {"GPX by content", "x.kml", gpx, true, {L"Walk"}, L""},
      {"other XML is tried as GPX", "z.kml", xml, false, {L"Home"}, L"*"},
      // Any XML gives a GPX through the stylesheet; without a fitness log in
      // it, one with no data, which is refused.
      {"SWX", "x.swx", xml, false, {L"Home"}, L"no data"},
      {"neither", "notes.vdb", "just text\n", false, {L"Home"}, L""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithHome();
    m_host.libraryReaders = true;
    const fs::path path = m_dir / c.file;
    if (c.bytes.empty()) {
      WriteDocFile(path, {L"Trip"});
    } else {
      vdtest::WriteFileBytes(path, c.bytes);
    }
    EXPECT_EQ(m_document->OnOpenDocument(path.wstring()), c.opened);
    EXPECT_EQ(WaypointNames(Db()), c.waypoints);
    if (c.opened) {
      EXPECT_TRUE(m_host.messages.empty());
      continue;
    }
    // Refused: the document is as it was.
    ASSERT_EQ(m_host.messages.size(), 1u);
    // The table's message is a marker and not always the text itself: "no data" and "*" each
    // select an expected message built from the path, and an empty one stands for the refusal of a
    // database file.
    if (c.message == L"no data") {
      EXPECT_EQ(m_host.messages[0].text, L"No data for import found in " + path.wstring() + L".");
    } else if (c.message == L"*") {
      // The reader's text names the file where it stopped.
      const std::wstring refusal = L"\"" + path.wstring() + L"\" could not be imported.\nError: \nFile Path: " +
                                   path.wstring() + L", line: 1, char: ";
      EXPECT_EQ(m_host.messages[0].text.substr(0, refusal.size()), refusal);
      EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbOk});
    } else {
      EXPECT_EQ(m_host.messages[0].text,
                L"\"" + path.wstring() + L"\" is not a valid Vardentis file and could not be opened.");
      EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconWarning});
    }
  }
}

// Every kind of file under every extension File Open tells apart: a
// document by its magic whatever its name; a file that is not XML from its
// first byte to its last refused as no file of the program; XML sent on by
// its extension.
TEST_F(DocumentTest, EachKindOfFileUnderEachExtensionGetsItsKindsOutcome) {
  // Sorts the samples by the outcome they should get, not by what they are meant to be. A GPX file
  // cut short counts as kNotXml, and a GPX file that is well formed but breaks its schema counts
  // as kOtherXml.
  enum class Kind_t { kDocument, kNotXml, kGpx, kLoc, kOtherXml };
  struct File_t {
    const char* name;
    Kind_t kind;
    std::string bytes;  // a document's are written by the test
  };
  const std::string gpxHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
      "creator=\"t\">";
  const std::string track = "<trk><name>Loop</name><trkseg><trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>"
                            "<trkpt lat=\"1.5\" lon=\"2.5\"><ele>4</ele></trkpt></trkseg></trk>";
  const std::string gpx = gpxHead + "<wpt lat=\"1\" lon=\"2\"><name>Walk</name></wpt>" + track + "</gpx>\n";
  const std::string loc = "<?xml version=\"1.0\"?><loc version=\"1.0\" src=\"t\"><waypoint><name id=\"GC1\">One"
                          "</name><coord lat=\"1\" lon=\"2\"/></waypoint></loc>";
  std::string junk;
  // Fills 4096 bytes from a fixed starting value, so each run tests the same data. The arithmetic
  // is unsigned and may wrap, and the top byte of each number is the one used.
  for (unsigned i = 0, x = 12345; i < 4096; ++i) junk += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  // The damage is placed precisely. The cut GPX keeps nine characters of its second track point
  // and ends in "<trkpt la", in the middle of an attribute name. The cut LOC loses three
  // characters and ends in "</l". The GPX its schema refuses has a waypoint without a latitude.
  const File_t files[] = {
      {"document", Kind_t::kDocument, ""},
      {"GPX", Kind_t::kGpx, gpx},
      // Any XML failure counts: the document type declares none of the
      // file's elements.
      {"GPX invalid by its own document type", Kind_t::kNotXml,
       "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY w \"Walk\">]>\n" + gpx.substr(gpx.find("<gpx"))},
      {"GPX 1.0", Kind_t::kGpx,
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"t\">"
       "<wpt lat=\"1\" lon=\"2\"><name>Walk</name></wpt></gpx>\n"},
      {"LOC", Kind_t::kLoc, loc},
      {"XML in no GPX namespace", Kind_t::kOtherXml, "<?xml version=\"1.0\"?><data><item/></data>"},
      {"GPX its schema refuses", Kind_t::kOtherXml, gpxHead + "<wpt lon=\"2\"/>" + track + "</gpx>\n"},
      {"GPX cut short inside its track", Kind_t::kNotXml, gpx.substr(0, gpx.find("<trkpt lat=\"1.5\"") + 9)},
      {"GPX with a character XML does not allow", Kind_t::kNotXml,
       gpxHead + "<wpt lat=\"1\" lon=\"2\"><name>Wa\x01lk</name></wpt>" + track + "</gpx>\n"},
      {"GPX with markup after its end", Kind_t::kNotXml, gpx + "<gpx/>"},
      {"GPX with crossed tags", Kind_t::kNotXml,
       gpxHead + "<wpt lat=\"1\" lon=\"2\"><name>Walk</wpt></name>" + track + "</gpx>\n"},
      {"LOC cut short", Kind_t::kNotXml, loc.substr(0, loc.size() - 3)},
      {"binary", Kind_t::kNotXml, junk},
      {"empty", Kind_t::kNotXml, ""},
      {"text", Kind_t::kNotXml, "just some words\n"},
  };
  // The mixed capitals check that an extension is compared without regard to case. With 15 samples
  // and 9 extensions the loops run 135 cases, each with a new document and folder.
  const char* const extensions[] = {".gpx", ".GPX", ".kml", "", ".loc", ".LOC", ".wlx", ".Swx", ".vdb"};
  int n = 0;
  for (const File_t& f : files) {
    for (const char* extension : extensions) {
      SCOPED_TRACE(std::string(f.name) + " as \"" + extension + "\"");
      TearDown();
      SetUp();
      StartWithHome();
      m_host.libraryReaders = true;
      const fs::path path = m_dir / ("f" + std::to_string(++n) + extension);
      if (f.kind == Kind_t::kDocument) {
        WriteDocFile(path, {L"Trip"});
      } else {
        vdtest::WriteFileBytes(path, f.bytes);
      }
      std::string lower = extension;
      // The cast to unsigned char is needed because tolower is undefined for negative values other
      // than EOF, which a plain char can hold.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

      const bool opened = m_document->OnOpenDocument(path.wstring());
      const std::wstring file = path.wstring();
      const std::wstring notOurs = L"\"" + file + L"\" is not a valid Vardentis file and could not be opened.";
      const std::wstring refused = L"\"" + file + L"\" could not be imported.\n";
      const std::vector<std::wstring> home{L"Home"};
      std::vector<std::wstring> webLinks;
      // The branches follow the order of the decisions. A document and a file that is not XML are
      // settled by content, whatever the extension. After that .wlx and .swx claim any XML, and
      // what remains depends on whether content and extension agree.
      if (f.kind == Kind_t::kDocument) {
        EXPECT_TRUE(opened);
        EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{L"Trip"});
        EXPECT_TRUE(m_host.messages.empty());
      } else if (f.kind == Kind_t::kNotXml) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(WaypointNames(Db()), home);
        EXPECT_EQ(m_host.Texts(), std::vector<std::wstring>{notOurs});
        if (!m_host.messages.empty()) {
          EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconWarning});
        }
      } else if (lower == ".wlx") {
        EXPECT_TRUE(opened);
        // The host is handed the path and the database is left alone, so Home stays. This holds
        // for any well-formed XML, since the content is not looked at further here.
        webLinks.push_back(file);
        EXPECT_EQ(WaypointNames(Db()), home);
        EXPECT_TRUE(m_host.messages.empty());
      } else if (lower == ".swx") {
        // None is a fitness log: the stylesheet makes a GPX file of no data.
        EXPECT_FALSE(opened);
        EXPECT_EQ(WaypointNames(Db()), home);
        EXPECT_EQ(m_host.Texts(), std::vector<std::wstring>{L"No data for import found in " + file + L"."});
      } else if ((lower == ".loc") == (f.kind == Kind_t::kLoc) && f.kind != Kind_t::kOtherXml) {
        // Reached by LOC content under .loc in any case, and by GPX content under the extensions
        // left over, among them .vdb and none at all. LOC named .gpx and GPX named .loc fall
        // through to the refusal below.
        EXPECT_TRUE(opened);
        EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{f.kind == Kind_t::kLoc ? L"GC1" : L"Walk"});
        // The GPX 1.0 and LOC samples hold no track, so the expected number is taken from the
        // sample's own text.
        EXPECT_EQ(Db().GetTracks().size(), f.bytes.find("<trk>") == std::string::npos ? 0u : 1u);
        EXPECT_EQ(m_host.Texts(), std::vector<std::wstring>{});
      } else {
        EXPECT_FALSE(opened);
        EXPECT_EQ(WaypointNames(Db()), home);
        // The reader's own text follows; every case runs whatever one found.
        EXPECT_EQ(m_host.messages.size(), 1u);
        // The size check above does not stop the test, so the first message may be touched only if
        // there is one.
        if (!m_host.messages.empty()) {
          EXPECT_EQ(m_host.messages[0].text.substr(0, refused.size()), refused);
          EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbOk});
        }
      }
      EXPECT_EQ(m_host.webLinks, webLinks);
      // Only an import or a document replaces the undo history.
      EXPECT_EQ(m_document->CanUndo(), !opened || (lower == ".wlx" && f.kind != Kind_t::kDocument))
          << (m_host.messages.empty() ? std::string() : glo::ToUtf8(m_host.messages[0].text));
    }
  }
}

TEST_F(DocumentTest, AnImportedFileCannotBeUndoneAndIsNotTheDocumentsFile) {
  StartWithHome();
  m_host.libraryReaders = true;
  const fs::path path = m_dir / "walk.gpx";
  vdtest::WriteFileBytes(path, "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                               "version=\"1.1\" creator=\"t\"><wpt lat=\"1\" lon=\"2\"><name>Walk</name></wpt>"
                               "<trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  // The import replaces the contents and does not add to them: Home is gone.
  EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{L"Walk"});
  EXPECT_EQ(Db().GetTracks().size(), 1u);
  EXPECT_FALSE(m_document->CanUndo());
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_TRUE(m_document->GetPathName().empty()) << "saving must not write a database over the GPX file";
}

TEST_F(DocumentTest, AWebLinkFileIsInstalledAndTheDocumentKeepsItsFileAndContent) {
  const fs::path doc = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
  ASSERT_TRUE(m_document->OpenDocumentFile(doc.wstring()));
  // Leaves an unsaved change on purpose. If a web link were treated as a new document, a question
  // about saving would appear and the message check below would fail.
  AddWaypoint(Db(), L"Extra");  // modified now
  const fs::path link = m_dir / "maps.wlx";
  vdtest::WriteFileBytes(link, "<weblink><version>2</version></weblink>");
  // Opening trip.vdb has put that file into the list. It is emptied so that an entry found at the
  // end could come only from the link.
  m_host.recentFiles.clear();

  // File Open, a dropped file and the recent-file way all take it alike.
  EXPECT_TRUE(m_document->OpenChosenFile(link.wstring()));
  EXPECT_TRUE(m_document->OpenDocumentFile(link.wstring()));
  EXPECT_EQ(m_host.webLinks, (std::vector<std::wstring>{link.wstring(), link.wstring()}));
  EXPECT_TRUE(m_host.messages.empty());  // no question about saving changes
  EXPECT_EQ(m_document->GetPathName(), doc.wstring());
  EXPECT_EQ(m_document->GetTitle(), L"trip");
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(WaypointNames(Db()), (std::vector<std::wstring>{L"Extra", L"Trip"}));
  EXPECT_TRUE(m_host.recentFiles.empty());
}

TEST_F(DocumentTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  StartWithHome();
  const fs::path missing = m_dir / "gone.vdb";
  EXPECT_FALSE(m_document->OnOpenDocument(missing.wstring()));
  // A folder exists but cannot be read as a file. It must end in the same report as a missing
  // file, not in a different error.
  EXPECT_FALSE(m_document->OnOpenDocument(m_dir.wstring()));
  EXPECT_EQ(m_host.Texts(), (std::vector<std::wstring>{L"Failed to open document.\n\n" + missing.wstring(),
                                                       L"Failed to open document.\n\n" + m_dir.wstring()}));
  EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{L"Home"});
}

// ---- Versions ----

TEST_F(DocumentTest, NewerVersionsAreRefusedOlderOnesOpenConverted) {
  struct Case_t {
    const char* name;
    std::string file;
    doc::Info_t info;
    bool opened;
  };
  // The format number is not judged on its own: 110 is refused together with data version 102 but
  // opens with 101. A newer data version is refused even under format 109.
  const Case_t cases[] = {
      {"format 110", "next.vdb", HeaderAt(110, 102), false},
      {"data 103", "next2.vdb", HeaderAt(109, 103), false},
      {"data 101 with format 110", "odd.vdb", HeaderAt(110, 101), true},
      {"version 2", "v2.vdb", vdb::GetVersion2DocInfo(), true},
      {"older own format", "old.vdt", vdb::GetVdtDocInfo(), true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithHome();
    const fs::path path = WriteDocFile(m_dir / c.file, {L"Trip"}, c.info);
    EXPECT_EQ(m_document->OpenDocumentFile(path.wstring()), c.opened);
    if (!c.opened) {
      ASSERT_EQ(m_host.messages.size(), 1u);
      EXPECT_EQ(m_host.messages[0].text,
                L"The file cannot be read because it uses a subsequent file version.\nThis program can read VDT "
                L"files as well as VDB files version 3 and below.");
      EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconWarning});
      // Home was there before, so the refusal of a newer version costs the old contents: the
      // document ends up new and untitled. Files refused for their kind in the tests above leave
      // the contents alone.
      EXPECT_TRUE(Db().IsEmpty());
      EXPECT_EQ(m_document->GetTitle(), L"Untitled");
      EXPECT_EQ(m_document->GetPathName(), L"");
      continue;
    }
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{L"Trip"});
    EXPECT_EQ(m_document->GetTitle(), fs::path(c.file).stem().wstring());
    // A converted file gives the document its title and a place in the recent files, but no path.
    // Save then cannot overwrite the older file in the current format without asking.
    EXPECT_EQ(m_document->GetPathName(), L"");
    EXPECT_EQ(m_host.recentFiles, std::vector<std::wstring>{path.wstring()});
    EXPECT_FALSE(m_document->IsModified());
    // Save has no file to write to: it asks for one.
    EXPECT_FALSE(m_document->DoFileSave());
    ASSERT_EQ(m_host.dialogs.size(), 1u);
    EXPECT_FALSE(m_host.dialogs[0].open);
    EXPECT_EQ(m_host.dialogs[0].fileName, fs::path(c.file).stem().wstring());
  }
}

TEST_F(DocumentTest, ADamagedStreamIsReportedAndEmptiesTheDocument) {
  const fs::path path = WriteDocFile(m_dir / "bad.vdb", {L"A", L"B", L"C", L"D"});
  const std::string bytes = vdtest::ReadFileBytes(path);
  // Half of the stream is kept, so the beginning still marks it as a document. Reading then starts
  // and fails on the way, after the old contents have been given up.
  vdtest::WriteFileBytes(path, bytes.substr(0, bytes.size() / 2));
  StartWithHome();
  EXPECT_FALSE(m_document->OpenDocumentFile(path.wstring()));
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text,
            L"\"" + path.wstring() + L"\" is not a valid Vardentis file and could not be opened.");
  // The text equals the one for a file that is no document at all. Only the style differs: that
  // case uses the warning icon, a damaged stream the plain OK box.
  EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbOk});
  EXPECT_TRUE(Db().IsEmpty());
  EXPECT_EQ(m_document->GetTitle(), L"Untitled");
  EXPECT_FALSE(m_document->IsModified());
}

TEST_F(DocumentTest, WaypointsRenamedWhileReadingAreListedAndMarkTheDocument) {
  // A stream that holds the waypoint record twice: the second one is given
  // a new name as it is read.
  const std::string none = vdtest::ReadFileBytes(WriteDocFile(m_dir / "none.vdb", {}));
  const std::string one = vdtest::ReadFileBytes(WriteDocFile(m_dir / "one.vdb", {L"Peak"}));
  // Finds the first byte where the file with the waypoint departs from the empty one. The
  // difference in length is then the size of one record.
  std::size_t at = 0;
  while (at < none.size() && none[at] == one[at]) ++at;
  const std::size_t length = one.size() - none.size();
  const fs::path path = m_dir / "dup.vdb";
  // Takes the part before the record, the record, and then everything from the record on. With
  // "HE" and "HRE" the record R starts at 1 and is one byte long, which gives "HRRE". If the
  // record begins with the same bytes as what follows it, the position shifts, but the joined
  // result is the same.
  vdtest::WriteFileBytes(path, one.substr(0, at) + one.substr(at, length) + one.substr(at));
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  ASSERT_EQ(m_host.convertedNames.size(), 1u);
  ASSERT_EQ(m_host.convertedNames[0].size(), 1u);
  EXPECT_EQ(m_host.convertedNames[0][0].first, L"Peak");
  EXPECT_EQ(Db().GetWaypoints().size(), 2u);
  // The renaming makes the contents differ from the file, so the document is marked, yet there is
  // no step that would bring the old name back.
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_FALSE(m_document->CanUndo());
}

// ---- The map set ----

TEST_F(DocumentTest, MapsOfMissingProductsGoWithoutUndoAndEachProductIsNamedOnce) {
  vdb::Database_t source(vdb::Name_t(L""), 32);
  source.InsertMap(vdb::Map_t(1, L"North", 7, L"Topo Land", L"M"));
  source.InsertMap(vdb::Map_t(2, L"South", 7, L"Topo Land", L"M"));
  source.InsertMap(vdb::Map_t(3, L"Reef", 9, L"Sea Charts", L"M"));
  source.InsertMap(vdb::Map_t(4, L"Town", 5, L"City Map", L"M"));
  const auto bytes = vdb::WriteDocumentBytes(source, vdb::GetCurrentDocInfo());
  const fs::path path = m_dir / "maps.vdb";
  vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));

  // Only product 5 is installed, so the maps of 7 and 9 have to go and Town stays. Two maps belong
  // to product 7, which must be listed once all the same.
  m_host.products.installed = {5};
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text,
            L"Some maps could not be opened because the following Vardentis \nproducts are not "
            L"installed:\n\nTopo Land\nSea Charts\n");
  EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconWarning});
  ASSERT_EQ(Db().GetMaps().size(), 1u);
  EXPECT_EQ(Db().GetMaps().begin()->GetName().GetText(), L"Town");
  // Removing maps leaves the document unlike its file, so it is marked as modified although
  // nothing can be undone.
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_FALSE(m_document->CanUndo());

  m_host.products.installed = {5, 7, 9};
  m_host.answers = {win::kIdNo};  // the removal made changes; they are not saved
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  // The second message is the question about saving. With the three products installed, no further
  // one about missing maps may follow.
  EXPECT_EQ(m_host.messages.size(), 2u);
  EXPECT_EQ(Db().GetMaps().size(), 4u);
  EXPECT_FALSE(m_document->IsModified());
}

// ---- Undo and redo ----

TEST_F(DocumentTest, UndoAndRedoWalkTheHistoryAndTheModifiedMarkFollowsTheUndoJournal) {
  EXPECT_FALSE(m_document->CanUndo());
  AddWaypoint(Db(), L"A");
  EXPECT_TRUE(m_document->IsModified());
  AddWaypoint(Db(), L"B");
  m_document->OnEditUndo();
  m_document->OnEditUndo();
  EXPECT_TRUE(Db().IsEmpty());
  EXPECT_FALSE(m_document->CanUndo());
  EXPECT_TRUE(m_document->IsModified());  // an emptied history keeps the mark
  // Clears the mark by hand so that the next check can show the redo setting it again.
  m_document->SetModifiedFlag(false);
  m_document->OnEditRedo();
  EXPECT_TRUE(m_document->IsModified());  // a redo records into the undo journal
  m_document->OnEditRedo();
  EXPECT_EQ(WaypointNames(Db()), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_FALSE(m_document->CanRedo());
  // Two undos and two redos give one entry each. The insertions made by AddWaypoint add none to
  // this list.
  EXPECT_EQ(m_host.viewUpdates, (std::vector<int>{1, 1, 1, 1}));

  m_document->OnEditUndo();
  EXPECT_TRUE(m_document->CanRedo());
  // A fresh change after an undo drops what could have been redone, because that step belonged to
  // a state that no longer follows.
  AddWaypoint(Db(), L"C");
  EXPECT_FALSE(m_document->CanRedo());

  // Undo with nothing to undo only refreshes the views.
  m_document->OnNewDocument();
  EXPECT_FALSE(m_document->CanUndo());
  EXPECT_FALSE(m_document->CanRedo());
  m_host.viewUpdates.clear();
  m_document->OnEditUndo();
  EXPECT_EQ(m_host.viewUpdates, std::vector<int>{1});
}

TEST_F(DocumentTest, OpeningEmptiesBothHistories) {
  const fs::path path = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
  AddWaypoint(Db(), L"A");
  AddWaypoint(Db(), L"B");
  // One undo out of two changes leaves an entry in both histories, so the open below has something
  // to empty in each.
  m_document->OnEditUndo();
  ASSERT_TRUE(m_document->CanUndo() && m_document->CanRedo());
  m_host.answers = {win::kIdNo};  // do not save the changes
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  EXPECT_FALSE(m_document->CanUndo());
  EXPECT_FALSE(m_document->CanRedo());
  EXPECT_FALSE(m_document->IsModified());
}

TEST_F(DocumentTest, ARolledBackOperationLeavesNoTrace) {
  AddWaypoint(Db(), L"A");
  // Puts A into the redo history, which the insertion of Keep then empties. A redo offered after
  // the rollback could therefore come only from the rollback itself.
  m_document->OnEditUndo();
  AddWaypoint(Db(), L"Keep");
  // An operation fails half-way: two changes, no end of transaction.
  Db().InsertWaypoint(Wpt(L"X"), WptAt(5));
  Db().InsertWaypoint(Wpt(L"Y"), WptAt(6));
  m_document->RollBackOpenTransaction();
  EXPECT_EQ(WaypointNames(Db()), std::vector<std::wstring>{L"Keep"});
  EXPECT_FALSE(m_document->CanRedo());
  // A single undo must remove Keep and leave nothing behind. Were X or Y still recorded, this step
  // would meet them first.
  m_document->OnEditUndo();
  EXPECT_TRUE(Db().IsEmpty());
  EXPECT_FALSE(m_document->CanUndo());
}

// An action whose undo fails.
class FailingAction_t : public jnl::Action_t {
 public:
  void Undo() override { throw glo::Exception_t(__FILE__, __LINE__, L"The disk is gone."); }
  // The copy fails in the same way, so it does not matter whether the journal runs the action it
  // was given or a clone.
  std::unique_ptr<jnl::Action_t> Clone() const override { return std::make_unique<FailingAction_t>(); }
};

TEST_F(DocumentTest, AFailedUndoIsReported) {
  AddWaypoint(Db(), L"A");
  // The document hands out its journal as const, so the cast is needed to plant an action that no
  // database change would produce. It is appended after A and is therefore the first one the undo
  // reaches.
  const_cast<jnl::Journal_t&>(m_document->GetUndoJournal()).Append(std::make_unique<FailingAction_t>());
  m_document->OnEditUndo();
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text, L"The change could not be undone.\n\nThe disk is gone.");
  EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconError});
  // The views are refreshed even though the undo failed.
  EXPECT_EQ(m_host.viewUpdates, std::vector<int>{1});
  // Recording goes on into the undo journal.
  AddWaypoint(Db(), L"B");
  EXPECT_TRUE(Db().HasWaypoint(Wpt(L"B")));
}

TEST_F(DocumentTest, OnlyAMapSetNameChangeUpdatesNoView) {
  AddWaypoint(Db(), L"A");
  Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  Db().EndTransaction();
  vdb::VolumeLabel_t label = Db().GetVolumeLabel();
  label.text = L"My Maps";
  label.automatic = false;
  Db().SetVolumeLabel(label);
  Db().EndTransaction();
  // Three transactions have ended but two updates are listed: false for the waypoint and true for
  // the map. The changed label adds none.
  EXPECT_EQ(m_host.formViewUpdates, (std::vector<bool>{false, true}));
  m_host.hasFormView = false;
  AddWaypoint(Db(), L"B");  // no form view: nothing happens
}

// ---- Save As ----

TEST_F(DocumentTest, SaveAsOffersTheFormatsTheDocumentCanFill) {
  const std::wstring base =
      L"Korvex GPS Database Version 3 (*.vdb)|*.vdb|Korvex GPS Database Version 2 (*.vdb)|*.vdb|"
      L"VDT Files (*.vdt)|*.vdt|Text (Tab delimited) (*.txt)|*.txt|";
  // A document with nothing but a map gets the four basic formats. DXF and GPX are offered once a
  // waypoint is there as well.
  Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  Db().EndTransaction();
  EXPECT_FALSE(m_document->FileSaveAs());
  AddWaypoint(Db(), L"A");
  EXPECT_FALSE(m_document->FileSaveAs());
  ASSERT_EQ(m_host.dialogs.size(), 2u);
  // A filter is a row of pairs, each a label and a pattern, closed by one more bar. The base text
  // already ends in the bar of its last pair, so the closing one is added here.
  EXPECT_EQ(m_host.dialogs[0].filter, base + L"|");
  EXPECT_EQ(m_host.dialogs[1].filter, base + L"DXF (*.dxf)|*.dxf|GPS eXchange Format (*.gpx)|*.gpx||");
  EXPECT_EQ(m_host.dialogs[0].title, L"Save As");
  EXPECT_EQ(m_host.dialogs[0].defaultExtension, L"vdb");
  EXPECT_EQ(m_host.dialogs[0].fileName, L"Untitled");
  // The index counts pairs from 1, so 1 is database version 3, 3 is VDT and 6 is GPX when it is
  // offered. The numbers given to AnswerFile in these tests count the same way.
  EXPECT_EQ(m_host.dialogs[0].filterIndex, 1);
}

TEST_F(DocumentTest, ExportsTakeTheirExtensionOnlyWhenTheNameHasNone) {
  struct Case_t {
    const char* typed;
    int filter;
    const char* written;
    std::uint16_t format;
  };
  // A trailing dot counts as an extension, even an empty one: "trip." stays as typed while "trip"
  // becomes "trip.vdt". The chosen filter decides the format whatever the name says, so "trip.dat"
  // is written in format 105.
  const Case_t cases[] = {
      {"trip", 3, "trip.vdt", 105}, {"trip.", 3, "trip.", 105}, {"trip.dat", 3, "trip.dat", 105},
      {"two", 2, "two.vdb", 108},
  };
  AddWaypoint(Db(), L"A");
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.typed);
    m_host.AnswerFile((m_dir / c.typed).wstring(), c.filter);
    // An export returns false although its file is written. True is kept for a save that makes the
    // file the document's own, so the result cannot be read as success or failure.
    EXPECT_FALSE(m_document->FileSaveAs());
    ASSERT_TRUE(fs::exists(m_dir / c.written));
    EXPECT_EQ(FormatVersionOf(m_dir / c.written), c.format);
  }
  EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(DocumentTest, ExportsKeepTitlePathModifiedMarkAndUndo) {
  const fs::path path = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  AddWaypoint(Db(), L"A");
  for (int filter : {2, 3}) {
    m_host.AnswerFile((m_dir / ("export" + std::to_string(filter))).wstring(), filter);
    EXPECT_FALSE(m_document->FileSaveAs());
    EXPECT_EQ(m_document->GetTitle(), L"trip");
    // The export wrote another file, so the document goes on belonging to trip.vdb, and its
    // unsaved change still counts as unsaved.
    EXPECT_EQ(m_document->GetPathName(), path.wstring());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(m_document->CanUndo());
  }
  EXPECT_EQ(m_host.recentFiles, std::vector<std::wstring>{path.wstring()});
}

TEST_F(DocumentTest, SaveAsTheCurrentVersionMakesTheFileTheDocumentsAndSaveThenWritesSilently) {
  AddWaypoint(Db(), L"A");
  const fs::path path = m_dir / "trip";
  m_host.AnswerFile(path.wstring(), 1);
  // Filter 1 is the current version, the one choice here that ties the document to the new file:
  // path, title, recent files and the modified mark all change with it.
  ASSERT_TRUE(m_document->FileSaveAs());
  const fs::path written = m_dir / "trip.vdb";
  EXPECT_EQ(m_document->GetPathName(), written.wstring());
  EXPECT_EQ(m_document->GetTitle(), L"trip");
  EXPECT_EQ(m_host.recentFiles, std::vector<std::wstring>{written.wstring()});
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_TRUE(m_document->CanUndo());  // saving leaves the history alone
  EXPECT_EQ(FormatVersionOf(written), 109);

  AddWaypoint(Db(), L"B");
  ASSERT_TRUE(m_document->DoFileSave());
  // The count still stands at the one dialog from Save As, so the second save used the known path
  // without asking.
  EXPECT_EQ(m_host.dialogs.size(), 1u);
  EXPECT_TRUE(m_host.messages.empty());
  EXPECT_FALSE(m_document->IsModified());
  EXPECT_EQ(FormatVersionOf(written), 109);
}

TEST_F(DocumentTest, SaveOfAReadOnlyFileAsksForAnotherName) {
  const fs::path path = WriteDocFile(m_dir / "locked.vdb", {L"Trip"});
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  AddWaypoint(Db(), L"A");
  // The answer is prepared before Save is called, because Save itself opens the dialog when it
  // finds the file read-only.
  m_host.AnswerFile((m_dir / "copy.vdb").wstring(), 1);
  ASSERT_TRUE(m_document->DoFileSave());
  ASSERT_EQ(m_host.dialogs.size(), 1u);
  // Here the whole path is offered, unlike the bare title that a document without a file gets.
  EXPECT_EQ(m_host.dialogs[0].fileName, path.wstring());
  EXPECT_EQ(m_document->GetPathName(), (m_dir / "copy.vdb").wstring());
}

TEST_F(DocumentTest, SaveAsGpxWritesTheDocumentAsGpxAndKeepsItsFile) {
  AddWaypoint(Db(), L"A");
  // The name has no extension, and the sixth filter adds .gpx to it.
  m_host.AnswerFile((m_dir / "out").wstring(), 6);
  EXPECT_FALSE(m_document->FileSaveAs());
  const std::string text = vdtest::ReadFileBytes(m_dir / "out.gpx");
  EXPECT_NE(text.find("<name>A</name>"), std::string::npos);
  EXPECT_TRUE(m_document->GetPathName().empty());
  // A target that cannot be written: "Access to ... was denied."
  m_host.AnswerFile((m_dir / "no" / "such.gpx").wstring(), 6);
  EXPECT_FALSE(m_document->FileSaveAs());
  EXPECT_EQ(m_host.messages.back().text, L"Access to " + (m_dir / "no" / "such.gpx").wstring() + L" was denied.");
}

TEST_F(DocumentTest, KmlOverlaysThatAFormatCannotHoldAreAnnouncedAndTheUserMayStop) {
  AddWaypoint(Db(), L"A");
  Db().InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Alps")), vdb::KmlOverlayData_t());
  Db().EndTransaction();
  const fs::path path = m_dir / "trip.vdb";
  m_host.answers = {win::kIdCancel};
  // The dialog gets a file name and the question about the overlay gets Cancel. The save must then
  // stop before a file appears.
  m_host.AnswerFile(path.wstring(), 1);
  EXPECT_FALSE(m_document->FileSaveAs());
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text,
            L"This file format cannot hold KML overlays: the 1 KML overlay(s) of this document will not be saved "
            L"in it.\n\nSave anyway?");
  EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbOkCancel | win::kMbIconWarning});
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(m_document->IsModified());

  // The older own format, answered with OK: written without the overlay.
  m_host.AnswerFile((m_dir / "old.vdt").wstring(), 3);
  EXPECT_FALSE(m_document->FileSaveAs());
  EXPECT_EQ(m_host.messages.size(), 2u);
  vdb::Database_t saved(vdb::Name_t(L""), 32);
  // Reads the file straight through the library, so the check does not depend on the document that
  // wrote it.
  vdb::OpenDocumentFile((m_dir / "old.vdt").wstring(), saved);
  EXPECT_EQ(WaypointNames(saved), std::vector<std::wstring>{L"A"});
  EXPECT_TRUE(saved.GetKmlOverlays().empty());
}

// How a save fails.
struct SaveFailure_t {
  const char* name;
  // Makes the target's situation; returns the path to save to.
  std::function<fs::path(const fs::path& dir)> prepare;
  // The failure comes from a limit on file size that SaveWithFailure sets around the save, so
  // prepare has only a path to return.
  bool halfWay;
  // Save offers Save As for the document's own file, and the user takes it.
  bool saveAsksForName;
};

class SaveFailureTest : public DocumentTest {
 protected:
  // Saves with the failure in place, by Save (a document of that file) or
  // by Save As of version 2 or the older own format onto it.
  void SaveWithFailure(const SaveFailure_t& failure, int exportFilter) {
    // Lowering RLIMIT_FSIZE makes a write past 300 bytes fail. The signal has to be ignored as
    // well, since SIGXFSZ would by default end the whole test program instead of letting the write
    // return an error.
    struct rlimit old{};
    if (failure.halfWay) {
      getrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, SIG_IGN);
      // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
      // set again without special rights.
      struct rlimit small = old;
      small.rlim_cur = 300;  // the header and the first records fit, the rest does not
      setrlimit(RLIMIT_FSIZE, &small);
    }
    // Filter 0 stands for Save. Any other number is a filter the test has already prepared as the
    // answer to the Save As dialog.
    if (exportFilter == 0) {
      m_document->DoFileSave();
    } else {
      m_document->FileSaveAs();
    }
    if (failure.halfWay) {
      // The limit covers the whole process, including files the test program writes for itself, so
      // it is lifted before any result is checked.
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, SIG_DFL);
    }
  }
};

TEST_F(SaveFailureTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
  const SaveFailure_t failures[] = {
      {"read-only file",
       [](const fs::path& dir) {
         const fs::path path = dir / "trip.vdb";
         fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return path;
       },
       false, true},
      {"unwritable folder",
       [](const fs::path& dir) {
         // Without write permission on the folder no file can be created, renamed or removed in
         // it, while the document inside remains readable.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         return dir / "trip.vdb";
       },
       false, false},
      {"failing half-way", [](const fs::path& dir) { return dir / "trip.vdb"; }, true, false},
  };
  for (const SaveFailure_t& failure : failures) {
    // Runs Save and the two exports against each failure, nine runs in all. The exports aim at the
    // document's own file, so a careless one would destroy it.
    for (int exportFilter : {0, 2, 3}) {
      SCOPED_TRACE(std::string(failure.name) + " with filter " + std::to_string(exportFilter));
      TearDown();
      SetUp();
      const fs::path original = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
      // Sets particular permissions so that a save which replaced the file by a new one with
      // default permissions would be noticed below.
      fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      ASSERT_TRUE(m_document->OpenDocumentFile(original.wstring()));
      // Forty more waypoints take the stream well past the 300 bytes of the half-way case. They
      // also leave the document modified, which it must still be after the failed save.
      for (int i = 0; i < 40; ++i) AddWaypoint(Db(), L"W" + std::to_wstring(i), 2000 * i);
      const std::string oldBytes = vdtest::ReadFileBytes(original);
      const fs::path target = failure.prepare(m_dir);
      // Read after prepare, because the read-only case changes the permissions itself and that
      // change is not the save's doing.
      const auto oldMode = fs::status(original).permissions();
      if (exportFilter != 0) m_host.AnswerFile(target.wstring(), exportFilter);
      // The read-only file makes Save ask for a name. The answer is that same file again, so the
      // save still fails, now with the message about the filename.
      if (exportFilter == 0 && failure.saveAsksForName) m_host.AnswerFile(target.wstring(), 1);
      SaveWithFailure(failure, exportFilter);
      // Makes the folder writable again for the case that locked it. Its contents could not be
      // removed otherwise.
      fs::permissions(m_dir, fs::perms::owner_all);

      ASSERT_EQ(m_host.messages.size(), 1u);
      const std::wstring& text = m_host.messages[0].text;
      if (exportFilter != 0) {
        EXPECT_EQ(text, L"Access to " + target.wstring() + L" was denied.");
        EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconError});
      } else if (failure.halfWay) {
        EXPECT_EQ(text, L"Failed to save document.\n\n" + target.wstring());
      } else {
        // Refused before anything is written.
        EXPECT_EQ(text, L"Incorrect filename.\n\n" + target.wstring());
      }
      EXPECT_EQ(vdtest::ReadFileBytes(original), oldBytes);
      EXPECT_EQ(fs::status(original).permissions(), oldMode);
      // One entry means that neither a partly written file nor a temporary one was left beside the
      // original.
      EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string>{"trip.vdb"});
      EXPECT_TRUE(m_document->IsModified());
      EXPECT_EQ(m_document->GetPathName(), original.wstring());
      // Exports open the dialog in any case. Save opens it for the read-only file alone: an
      // unwritable folder or a write failing half-way is reported without asking for a name.
      EXPECT_EQ(m_host.dialogs.size(), exportFilter != 0 || failure.saveAsksForName ? 1u : 0u);
    }
  }
}

// ---- Closing and replacing a modified document ----

TEST_F(DocumentTest, AModifiedDocumentAsksBeforeItIsReplaced) {
  const fs::path path = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
  ASSERT_TRUE(m_document->OpenDocumentFile(path.wstring()));
  AddWaypoint(Db(), L"A");
  m_host.answers = {win::kIdCancel};
  EXPECT_FALSE(m_document->FileNew());
  ASSERT_EQ(m_host.messages.size(), 1u);
  // The question names the full path when the document has a file. Without one it uses the title,
  // as the last part of this test shows.
  EXPECT_EQ(m_host.messages[0].text, L"Save changes to " + path.wstring() + L"?");
  EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbYesNoCancel | win::kMbIconWarning});
  EXPECT_TRUE(m_document->IsModified());
  EXPECT_EQ(WaypointNames(Db()), (std::vector<std::wstring>{L"A", L"Trip"}));

  // After Yes the document is saved to its known path and only then emptied. The file read back
  // holds A, which was never saved by hand.
  m_host.answers = {win::kIdYes};
  EXPECT_TRUE(m_document->FileNew());
  EXPECT_TRUE(Db().IsEmpty());
  EXPECT_EQ(m_document->GetTitle(), L"Untitled");
  vdb::Database_t saved(vdb::Name_t(L""), 32);
  vdb::OpenDocumentFile(path.wstring(), saved);
  EXPECT_EQ(WaypointNames(saved), (std::vector<std::wstring>{L"A", L"Trip"}));

  AddWaypoint(Db(), L"B");
  m_host.answers = {win::kIdNo};
  EXPECT_TRUE(m_document->SaveModified());
  EXPECT_EQ(m_host.messages.back().text, L"Save changes to Untitled?");
  // Answering No drops the modified mark, so the same changes are not asked about twice.
  EXPECT_FALSE(m_document->IsModified());
}

// ---- File Open ----

TEST_F(DocumentTest, FileOpenOffersEveryReadableKindAndRemembersTheChosenFilter) {
  vd::Registry_t::Instance().FileOpenFormat().Set(2);
  // Without a prepared answer the dialog counts as cancelled. The stored filter is still 2
  // afterwards: it is the preselected one, and only a chosen file replaces it.
  EXPECT_FALSE(vd::RunFileOpen(*m_document));  // cancelled
  ASSERT_EQ(m_host.dialogs.size(), 1u);
  const vd::FileChoice_t& asked = m_host.dialogs[0];
  EXPECT_TRUE(asked.open);
  EXPECT_EQ(asked.title, L"Open");
  EXPECT_EQ(asked.filter,
            L"Korvex GPS Database Files (*.vdb)|*.vdb|VDT Files (*.vdt)|*.vdt|GPS eXchange Format (*.gpx)|*.gpx|"
            L"Strideway Database (*.swx)|*.swx|LOC Files (*.loc)|*.loc|All Files (*.*)|*.*|");
  EXPECT_EQ(asked.filterIndex, 2);
  EXPECT_EQ(vd::Registry_t::Instance().FileOpenFormat().Get(), 2);

  const fs::path path = WriteDocFile(m_dir / "trip.vdb", {L"Trip"});
  // Filter 6 is "All Files", which says nothing about the kind. The file opens by its content, and
  // the 6 is remembered for the next dialog.
  m_host.AnswerFile(path.wstring(), 6);
  vd::Registry_t::Instance().DefaultDirectory().Set(m_dir.wstring());
  EXPECT_TRUE(vd::RunFileOpen(*m_document));
  EXPECT_EQ(m_host.dialogs[1].folder, m_dir.wstring());
  EXPECT_EQ(vd::Registry_t::Instance().FileOpenFormat().Get(), 6);
  EXPECT_EQ(m_document->GetPathName(), path.wstring());
  EXPECT_EQ(m_document->GetTitle(), L"trip");
  EXPECT_EQ(m_host.recentFiles, std::vector<std::wstring>{path.wstring()});
}

}  // namespace
