/*
 * Imports KML and KMZ files into a database and checks the records, messages and files that
 * result. The helper Import_t holds a database, the messages and an extraction root; its Run() may
 * be called several times to see how imports affect one another. The tests go from single fields
 * and defaults through names, hrefs and archives to hostile input, where the point is what must
 * not be read, written or contacted. A refused file gives false and one message and adds no
 * record. Two tests also look for working copies left in the temporary folder.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "KmlOverlayFixtures.h"
#include "KmlTestSupport.h"
#include "kml/KML_Exception.h"
#include "kml/KML_Utilities.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "vdb/records/VDB_OverlayFiles.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;
using kmltest::GroundOverlay;
using kmltest::Kml22;
using kmltest::NamedDocument;
using kmltest::WriteText;
using Overlay_t = vdb::KmlGroundOverlay_t;

// Imports one file as the device transfer does, catching the messages.
struct Import_t {
  // The database lives as long as the helper, so a second Run() meets the records of the first;
  // cases that must not meet use a helper each.
  vdb::Database_t database = vdbtest::MakeDatabase();
  std::vector<std::wstring> messages;
  fs::path extractionRoot = vdtest::MakeTempDir("extracted");

  bool Run(const fs::path& path) {
    // The folder is the extraction root plus the file's base name, so "lake.kmz" unpacks into
    // "lake". Tests build the same path to find the images, and two files of one base name share a
    // folder.
    const fs::path folder = extractionRoot / path.stem();
    return kml::ImportKmzFile(path.wstring(), L"KmlOverlays", database, folder.wstring() + L"/",
                              [this](const std::wstring& text) { messages.push_back(text); });
  }
  const vdb::KmlOverlayData_t* Find(const std::wstring& name) const {
    // Null when there is no such record. The pointer leads into this helper's database.
    return database.FindKmlOverlay(vdbtest::Kovl(name));
  }
  // Imports the text as a file of that name; the overlays it gave.
  std::vector<Overlay_t> RunText(const std::string& name, const std::string& text) {
    // Each text goes into a new folder, so the same file name can be used again without meeting
    // files of an earlier call.
    const fs::path path = WriteText(vdtest::MakeTempDir("kml") / (name + ".kml"), text);
    EXPECT_TRUE(Run(path)) << path;
    return Overlays(path.stem().wstring());
  }
  std::vector<Overlay_t> Overlays(const std::wstring& name) const {
    std::vector<Overlay_t> overlays;
    const vdb::KmlOverlayData_t* data = Find(name);
    // A missing record and a record without overlays both give an empty vector; a test that has to
    // tell them apart uses Find().
    if (data != nullptr)
      for (const auto& [index, overlay] : data->groundOverlays) overlays.push_back(overlay);
    return overlays;
  }
};

// The whole message is compared, with the path in quotes and the line break at its end.
std::wstring NotImported(const fs::path& path) { return L"\"" + path.wstring() + L"\" could not be imported.\n"; }

fs::path Folder() { return vdtest::MakeTempDir("kml"); }

// The copies moved into the KML 2.2 namespace that reading leaves behind.
std::vector<std::string> NormalisedCopies() {
  std::vector<std::string> names;
  // Only the folder's direct entries are looked at, not those of its subfolders. A copy is
  // recognised by its extension or by its prefix, since its name may end in ".tmp".
  for (const auto& entry : fs::directory_iterator(win::ToSystemPath(win::GetTempFolder())))
    if (entry.path().extension() == ".kml" || entry.path().filename().string().rfind("tmp", 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

// The elements stand in the order the schema demands, because the text is also given to xmllint
// below; a field added here has to go into its proper place. Elements the import does not take
// over are in it on purpose, to show that they do no harm.
const char kRichOverlay[] =
    "<GroundOverlay id='g1'><name>Lake</name><visibility>0</visibility><open>1</open>"
    "<address>1 Shore Road</address><phoneNumber>+1 555 0100</phoneNumber>"
    "<Snippet maxLines='3'>Short text</Snippet><description>The lake &amp; shore</description>"
    "<LookAt><longitude>-122.2</longitude><latitude>47.55</latitude></LookAt>"
    "<TimeStamp><when>2010-10-14</when></TimeStamp><styleUrl>#lake</styleUrl>"
    "<Style id='lake'><LineStyle><width>2</width></LineStyle></Style>"
    "<ExtendedData><Data name='k'><value>v</value></Data></ExtendedData>"
    "<color>80ffffff</color><drawOrder>3</drawOrder>"
    "<Icon><href>files/lake.png</href><refreshMode>onInterval</refreshMode><refreshInterval>30</refreshInterval>"
    "<viewRefreshMode>onStop</viewRefreshMode><viewRefreshTime>7</viewRefreshTime>"
    "<viewBoundScale>0.75</viewBoundScale><viewFormat>BBOX=[bboxWest]</viewFormat><httpQuery>q=1</httpQuery></Icon>"
    "<altitude>12.5</altitude><altitudeMode>absolute</altitudeMode>"
    "<LatLonBox><north>47.6</north><south>47.5</south><east>-122.1</east><west>-122.3</west>"
    "<rotation>15</rotation></LatLonBox></GroundOverlay>";

TEST(OverlayImport, EveryFieldOfAGroundOverlayLands) {
  const fs::path folder = Folder();
  // An empty file under the name the href would have with its "/" turned into "_". If the import
  // flattened the path like that, it would find this file and not the picture.
  vdtest::WriteFileBytes(folder / "files_lake.png", "");
  fs::create_directory(folder / "files");
  vdtest::WriteFileBytes(folder / "files" / "lake.png", kmltest::Picture("lake"));
  // A placemark, a folder and a screen overlay follow the ground overlay; they are valid but must
  // not add records, so one overlay is expected.
  const fs::path kml = WriteText(folder / "lake.kml",
                                 Kml22(NamedDocument("Lake Map", std::string(kRichOverlay) +
                                                                     "<Placemark><name>P</name></Placemark>"
                                                                     "<Folder><name>F</name></Folder>"
                                                                     "<ScreenOverlay><name>S</name></ScreenOverlay>")));
  Import_t import;
  ASSERT_TRUE(import.Run(kml)) << (import.messages.empty() ? L"" : import.messages[0]);
  const std::vector<Overlay_t> overlays = import.Overlays(L"lake");
  ASSERT_EQ(overlays.size(), 1u);
  const Overlay_t& o = overlays[0];
  EXPECT_EQ(o.name.Get(), L"Lake");
  EXPECT_FALSE(o.visibility);
  EXPECT_TRUE(o.open.Get());
  EXPECT_EQ(o.address.Get(), L"1 Shore Road");
  EXPECT_EQ(o.phoneNumber.Get(), L"+1 555 0100");
  EXPECT_EQ(o.snippet.Get(), L"Short text");
  EXPECT_EQ(o.description.Get(), L"The lake & shore");
  EXPECT_EQ(o.styleUrl.Get(), L"#lake");
  EXPECT_EQ(o.drawOrder.Get(), 3);
  ASSERT_TRUE(o.icon.IsSet());
  EXPECT_EQ(o.icon.Get().href.Get(), L"files/lake.png");
  EXPECT_EQ(o.icon.Get().refreshMode.Get(), Overlay_t::Icon_t::RefreshMode_t::kOnInterval);
  EXPECT_EQ(o.icon.Get().viewRefreshTime.Get(), 30.0f);  // refreshInterval, which writing gives back
  EXPECT_EQ(o.icon.Get().viewBoundScale.Get(), 0.75f);
  EXPECT_EQ(o.icon.Get().viewFormat.Get(), L"BBOX=[bboxWest]");
  EXPECT_EQ(o.icon.Get().httpQuery.Get(), L"q=1");
  EXPECT_EQ(o.altitude.Get(), 12.5);
  EXPECT_EQ(o.altitudeMode.Get(), Overlay_t::AltitudeMode_t::kAbsolute);
  ASSERT_TRUE(o.latLonBox.IsSet());
  // Compared as a whole, so the four sides and the rotation have to land in their own places:
  // north, south, east, west, rotation.
  EXPECT_EQ(o.latLonBox.Get(), (Overlay_t::DegreesBox_t{47.6, 47.5, -122.1, -122.3, 15.0}));
  EXPECT_EQ(o.sourcePath, kml.wstring());
  // Not taken: colour, view, time, extended data.
  EXPECT_FALSE(o.color.IsSet());
  EXPECT_FALSE(o.lookAt.IsSet());
  // The image beside the file stays where it is.
  EXPECT_FALSE(o.relativeImagePath);
  EXPECT_EQ(o.GetImagePath(), (folder / "files" / "lake.png").wstring());
  EXPECT_TRUE(import.messages.empty());
  // Reading works on a temporary copy, which has to be gone after a successful import too.
  EXPECT_TRUE(NormalisedCopies().empty());
}

TEST(OverlayImport, DefaultsAltitudeModesAndPartialBoxes) {
  struct Case_t {
    std::string body;
    // The checks capture nothing, so a plain function pointer can hold them.
    void (*check)(const Overlay_t&);
  };
  // Visibility is the one field with a value when its element is absent; the others stay unset, so
  // a reader can tell "not given" from a default. The lower-case snippet is accepted by the import
  // but not taken over. A partial box keeps the sides it has and leaves the rest unset.
  const std::vector<Case_t> cases = {
      {"<GroundOverlay/>",
       [](const Overlay_t& o) {
         EXPECT_TRUE(o.visibility);
         EXPECT_FALSE(o.name.IsSet() || o.open.IsSet() || o.icon.IsSet() || o.altitudeMode.IsSet() ||
                      o.latLonBox.IsSet() || o.snippet.IsSet());
       }},
      {"<GroundOverlay><snippet>lower case</snippet></GroundOverlay>",
       [](const Overlay_t& o) { EXPECT_FALSE(o.snippet.IsSet()); }},
      {"<GroundOverlay><altitudeMode>clampToGround</altitudeMode></GroundOverlay>",
       [](const Overlay_t& o) { EXPECT_EQ(o.altitudeMode.Get(), Overlay_t::AltitudeMode_t::kClampToGround); }},
      {"<GroundOverlay><altitudeMode>relativeToGround</altitudeMode></GroundOverlay>",
       [](const Overlay_t& o) { EXPECT_EQ(o.altitudeMode.Get(), Overlay_t::AltitudeMode_t::kRelativeToGround); }},
      {"<GroundOverlay><LatLonBox><north>1</north><west>-2</west></LatLonBox></GroundOverlay>",
       [](const Overlay_t& o) {
         const Overlay_t::DegreesBox_t& box = o.latLonBox.Get();
         EXPECT_EQ(box.north.Get(), 1.0);
         EXPECT_EQ(box.west.Get(), -2.0);
         EXPECT_FALSE(box.south.IsSet() || box.east.IsSet() || box.rotation.IsSet());
       }},
      {"<GroundOverlay><Icon><href>a.png</href></Icon></GroundOverlay>",
       [](const Overlay_t& o) {
         EXPECT_FALSE(o.icon.Get().refreshMode.IsSet());
         EXPECT_FALSE(o.icon.Get().viewRefreshTime.IsSet());
       }},
      // Without refreshInterval, the view's interval is the one kept.
      {"<GroundOverlay><Icon><href>a.png</href><viewRefreshTime>7.5</viewRefreshTime></Icon></GroundOverlay>",
       [](const Overlay_t& o) { EXPECT_EQ(o.icon.Get().viewRefreshTime.Get(), 7.5f); }},
      {"<GroundOverlay><Icon><href>a.png</href><refreshInterval>4</refreshInterval><viewRefreshTime>7.5</viewRefreshTime>"
       "</Icon></GroundOverlay>",
       [](const Overlay_t& o) { EXPECT_EQ(o.icon.Get().viewRefreshTime.Get(), 4.0f); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.body);
    // All cases import under the name "one". With a shared helper the second would be refused
    // because the name is taken.
    Import_t import;
    const std::vector<Overlay_t> overlays = import.RunText("one", Kml22(c.body));
    ASSERT_EQ(overlays.size(), 1u);
    c.check(overlays[0]);
  }
}

TEST(OverlayImport, OlderKmlVersionsAreReadLikeKml22) {
  const std::string body = NamedDocument("Old", GroundOverlay("g", "http://tiles.example.org/a.png"));
  // The root may be in one of the older namespaces, in the current one, or have no namespace, in
  // which case no xmlns attribute is written. The XML declaration, comment and processing
  // instruction before the root make sure that finding the root does not depend on it coming
  // first.
  for (const std::string ns : {"http://earth.google.com/kml/2.0", "http://earth.google.com/kml/2.1",
                               "http://earth.google.com/kml/2.2", "http://www.opengis.net/kml/2.2", ""}) {
    SCOPED_TRACE(ns);
    Import_t import;
    // A file's own schema hint names the namespace it had before the move.
    const std::string text = "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<?pi x?>\n<kml" +
                             (ns.empty() ? std::string() : " xmlns=\"" + ns + "\"") +
                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + ns +
                             " http://schemas.example.org/kml.xsd\">" + body + "</kml>";
    const std::vector<Overlay_t> overlays = import.RunText("old", text);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].name.Get(), L"g");
    // A value from deep inside the overlay shows that the elements below the root were moved to
    // the new namespace too, and not just the root.
    EXPECT_EQ(overlays[0].latLonBox.Get().north.Get(), 47.6);
  }
}

TEST(OverlayImport, AFileTheSchemaRefusesIsInvalidAndNotImported) {
  // The text is well-formed XML; only the schema objects, because "maybe" is not a boolean.
  const fs::path bad = WriteText(Folder() / "bad.kml", Kml22("<GroundOverlay><visibility>maybe</visibility></GroundOverlay>"));
  // Read directly, the file throws; through the import below, the same failure becomes a false
  // result and a message, and no exception gets out.
  EXPECT_THROW(kml::ReadKmlFile(bad.wstring(), bad.parent_path().wstring()), kml::InvalidKmlFile_t);
  Import_t import;
  EXPECT_FALSE(import.Run(bad));
  EXPECT_EQ(import.messages, std::vector<std::wstring>{NotImported(bad)});
  EXPECT_TRUE(import.database.GetKmlOverlays().empty());
  EXPECT_TRUE(NormalisedCopies().empty());
}

TEST(OverlayImport, AFileWithoutGroundOverlaysGivesAnEmptyRecord) {
  Import_t import;
  ASSERT_TRUE(import.Run(WriteText(Folder() / "points.kml", Kml22(NamedDocument("P", "<Placemark/>")))));
  // The record must exist and be empty. A file without ground overlays counts as imported, which
  // is different from one that was refused.
  ASSERT_NE(import.Find(L"points"), nullptr);
  EXPECT_TRUE(import.Find(L"points")->groundOverlays.empty());
}

TEST(OverlayNames, TheDocumentNameDecidesWhereAMissingImageGoes) {
  struct Case_t {
    std::string body;
    std::wstring folder;  // of the relocated image; empty: the copy's name
  };
  const std::string overlay = GroundOverlay("g", "http://tiles.example.org/a.png");
  // The first document's name wins over one nested in it. If the outer document has no name, one
  // further in is used, even inside a folder. In the last case each "/" becomes "_" and the dots
  // stay, so "../../up" turns into the single component ".._.._up" and cannot climb.
  const std::vector<Case_t> cases = {
      {NamedDocument("First", "<Document><name>Second</name></Document>" + overlay), L"First"},
      {"<Document><Folder><Document><name>Inner</name>" + overlay + "</Document></Folder></Document>", L"Inner"},
      {NamedDocument("", "<Document><name>Later</name></Document>" + overlay), L""},
      {overlay, L""},
      {NamedDocument("../../up", overlay), L".._.._up"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.body);
    Import_t import;
    const std::vector<Overlay_t> overlays = import.RunText("names", Kml22(c.body));
    ASSERT_EQ(overlays.size(), 1u);
    const Overlay_t& o = overlays[0];
    EXPECT_TRUE(o.relativeImagePath);
    EXPECT_TRUE(o.kmlImage);
    if (c.folder.empty()) {
      // The normalised copy's name: "tmp" and a number, ".tmp".
      EXPECT_EQ(o.imagePath.rfind(L"KmlOverlays/tmp", 0), 0u) << o.imagePath;
      EXPECT_NE(o.imagePath.find(L".tmp/a.png"), std::wstring::npos) << o.imagePath;
    } else {
      EXPECT_EQ(o.imagePath, L"KmlOverlays/" + c.folder + L"/a.png");
    }
    // Holds for all cases, and matters most for the name with ".." steps: the resolved path must
    // still lie in the overlay image folder.
    EXPECT_TRUE(vdb::IsInOverlayImageFolder(o.GetImagePath()));
  }
}

TEST(OverlayNames, TheKeyIsTheTrimmedBaseNameAndAnExistingOneIsKept) {
  const fs::path folder = Folder();
  Import_t import;
  // The blanks around the base name are dropped, so "  Lake Map .kml" is found as "Lake Map".
  ASSERT_TRUE(import.Run(WriteText(folder / "  Lake Map .kml", Kml22(GroundOverlay("first", "a.png")))));
  ASSERT_NE(import.Find(L"Lake Map"), nullptr);
  // The name differs only in case and so counts as taken: the import fails, and the record of the
  // first file stays as it was.
  const fs::path again = WriteText(folder / "LAKE MAP.kml", Kml22(GroundOverlay("second", "a.png")));
  EXPECT_FALSE(import.Run(again));
  EXPECT_EQ(import.messages, std::vector<std::wstring>{NotImported(again)});
  EXPECT_EQ(import.database.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(import.Overlays(L"lake map")[0].name.Get(), L"first");
}

TEST(OverlayImport, FailuresStayWithTheirFile) {
  const fs::path folder = Folder();
  const fs::path bad = WriteText(folder / "bad.kml", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Unclosed>");
  const fs::path good = WriteText(folder / "good.kml", Kml22(GroundOverlay("g", "a.png")));
  Import_t import;
  // The bad file goes first and both use one database, so a failure that left something behind
  // would spoil the good import.
  EXPECT_FALSE(import.Run(bad));
  EXPECT_TRUE(import.Run(good));
  EXPECT_EQ(import.messages, std::vector<std::wstring>{NotImported(bad)});
  ASSERT_EQ(import.database.GetKmlOverlays().size(), 1u);
  EXPECT_NE(import.Find(L"good"), nullptr);
}

TEST(OverlayImport, ARootOutsideKmlIsNotImported) {
  Import_t import;
  // Well-formed XML with a root from another format: the extension alone does not make a file KML.
  const fs::path other = WriteText(Folder() / "other.kml", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"/>");
  EXPECT_FALSE(import.Run(other));
  EXPECT_EQ(import.messages.size(), 1u);
}

TEST(OverlayHrefs, OnlyARelativeImageInsideTheFolderStaysLocal) {
  // The target exists, so the cases that name it by full path or through the link are turned down
  // for where it lies and not because it is missing.
  const fs::path outside = vdtest::MakeTempDir("outside");
  vdtest::WriteFileBytes(outside / "secret.png", "secret");
  struct Case_t {
    std::string href;
    bool local;
  };
  const std::vector<Case_t> cases = {
      {"img/tile.png", true},
      {"../outside/secret.png", false},
      {(outside / "secret.png").string(), false},
      {"file://" + (outside / "secret.png").string(), false},
      {"https://tiles.example.org/tile.png", false},
      {"link.png", false},  // a link to a file elsewhere
      {"img/missing.png", false},
  };
  const fs::path folder = Folder();
  fs::create_directory(folder / "img");
  vdtest::WriteFileBytes(folder / "img" / "tile.png", "tile");
  // The link lies inside the folder and its href is a harmless relative name; only following the
  // link shows that the file is elsewhere.
  fs::create_symlink(outside / "secret.png", folder / "link.png");
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.href);
    Import_t import;
    // The folder with its image and link serves all cases, and "hrefs.kml" is written anew for
    // each; the helper is new, so the name is free again.
    ASSERT_TRUE(import.Run(WriteText(folder / "hrefs.kml", Kml22(NamedDocument("Map", GroundOverlay("g", c.href))))));
    // Copied, because the vector it comes from is a temporary that ends with this statement.
    const Overlay_t o = import.Overlays(L"hrefs").at(0);
    EXPECT_EQ(o.relativeImagePath, !c.local);
    const std::wstring image = o.GetImagePath();
    if (c.local) {
      EXPECT_EQ(image, (folder / c.href).wstring());
    } else {
      EXPECT_TRUE(vdb::IsInOverlayImageFolder(image)) << image;
      // An image that is not local gets a path under the document's name, "Map", with none of the
      // folders of its href.
      EXPECT_EQ(o.imagePath.rfind(L"KmlOverlays/Map/", 0), 0u) << o.imagePath;
    }
  }
}

TEST(OverlayKmz, TheLastTopLevelKmlIsReadAndImagesBesideItStay) {
  Import_t import;
  // The archive holds b.kml before a.kml and b is expected, so "last" goes by name and not by
  // position in the archive. The file in "sub" would come later still but is not at the top level.
  const fs::path kmz = kmltest::WriteKmz(
      Folder() / "two.kmz",
      {{"b.kml", Kml22(NamedDocument("B", GroundOverlay("from b", "files/b.png")))},
       {"a.kml", Kml22(NamedDocument("A", GroundOverlay("from a", "files/a.png")))},
       {"files/b.png", kmltest::Picture("b")},
       {"sub/c.kml", Kml22(NamedDocument("C", GroundOverlay("from c", "x.png")))}});
  ASSERT_TRUE(import.Run(kmz));
  const std::vector<Overlay_t> overlays = import.Overlays(L"two");
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0].name.Get(), L"from b");
  EXPECT_FALSE(overlays[0].relativeImagePath);
  // The archive's images are used from where they were unpacked, so the extraction folder has to
  // stay after the import.
  EXPECT_EQ(overlays[0].GetImagePath(), (import.extractionRoot / "two" / "files" / "b.png").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(overlays[0].GetImagePath()), kmltest::Picture("b"));
}

// The name is checked before the archive is unpacked: the images of the
// overlay that has it are never written over.
TEST(OverlayKmz, AnArchiveNamedLikeAnExistingOverlayLeavesItsImagesAsTheyWere) {
  Import_t import;
  // The same word serves as overlay name and as picture, so record and image file can each be
  // traced to the archive they came from.
  const auto archive = [](const fs::path& path, const std::string& picture) {
    return kmltest::WriteKmz(path, {{"doc.kml", Kml22(NamedDocument("Lake", GroundOverlay(picture, "files/a.png")))},
                                    {"files/a.png", kmltest::Picture(picture)}});
  };
  // The two archives lie in different folders but share the base name "lake", and with it both the
  // record's key and the extraction folder. That is how the second could overwrite the images of
  // the first.
  ASSERT_TRUE(import.Run(archive(Folder() / "lake.kmz", "first")));
  const fs::path image = import.extractionRoot / "lake" / "files" / "a.png";
  ASSERT_EQ(vdtest::ReadFileBytes(image), kmltest::Picture("first"));
  const fs::path again = archive(Folder() / "lake.kmz", "second");
  EXPECT_FALSE(import.Run(again));
  EXPECT_EQ(import.messages, std::vector<std::wstring>{NotImported(again)});
  EXPECT_EQ(vdtest::ReadFileBytes(image), kmltest::Picture("first"));
  EXPECT_EQ(import.Overlays(L"lake").at(0).name.Get(), L"first");
}

TEST(OverlayKmz, AnArchiveWithoutKmlIsReadUnderItsOwnNameAndFails) {
  Import_t import;
  const fs::path kmz = kmltest::WriteKmz(Folder() / "images.kmz", {{"files/a.png", kmltest::Picture("a")}});
  EXPECT_FALSE(import.Run(kmz));
  EXPECT_EQ(import.messages, std::vector<std::wstring>{NotImported(kmz)});
  EXPECT_TRUE(import.database.GetKmlOverlays().empty());
  // A failed import must not leave an extraction folder with the images in it.
  EXPECT_FALSE(fs::exists(import.extractionRoot / "images"));
}

TEST(OverlayKmz, EntriesThatWouldLeaveTheFolderWriteNothingOutside) {
  const std::string kml = Kml22(GroundOverlay("g", "files/a.png"));
  // The document is valid in all three archives, so the second entry alone is the reason for
  // refusal: a step up, an absolute path, and a step up hidden behind a folder name.
  const std::vector<std::vector<wintest::ZipEntry_t>> archives = {
      {{"doc.kml", kml}, {"../escaped.png", "x"}},
      {{"doc.kml", kml}, {"/tmp/kmltest-absolute.png", "x"}},
      {{"doc.kml", kml}, {"files/../../escaped.png", "x"}},
  };
  for (const auto& entries : archives) {
    SCOPED_TRACE(entries[1].name);
    Import_t import;
    EXPECT_FALSE(import.Run(kmltest::WriteKmz(Folder() / "slip.kmz", entries)));
    // The archive would unpack into "slip" below the root, so one step up from there is the root
    // itself. "files/../../escaped.png" ends at the same place: down one, up two.
    EXPECT_FALSE(fs::exists(import.extractionRoot / "escaped.png"));
    EXPECT_FALSE(fs::exists("/tmp/kmltest-absolute.png"));
    // Not even the valid document may be written: one bad entry refuses the whole archive.
    EXPECT_FALSE(fs::exists(import.extractionRoot / "slip"));
    EXPECT_TRUE(import.database.GetKmlOverlays().empty());
  }
}

TEST(OverlayKmz, ALinkEntryNeverBecomesALink) {
  const fs::path outside = vdtest::MakeTempDir("outside");
  vdtest::WriteFileBytes(outside / "secret.png", "secret");
  Import_t import;
  // The mode of the second entry marks it as a symbolic link, and its content is the path the link
  // points to. An unpacker that honours the mode would create a link to the file outside.
  const fs::path kmz = kmltest::WriteKmz(
      Folder() / "linked.kmz",
      {{"doc.kml", Kml22(NamedDocument("L", GroundOverlay("g", "files/a.png")))},
       {"files/a.png", (outside / "secret.png").string(), 0120777}});
  if (!import.Run(kmz)) return;  // refusing the entry is as good
  const fs::path image = import.extractionRoot / "linked" / "files" / "a.png";
  EXPECT_FALSE(fs::is_symlink(image));
  // The image is read through the path the overlay gives, which is the way the secret would reach
  // a user of the record.
  EXPECT_NE(vdtest::ReadFileBytes(import.Overlays(L"linked").at(0).GetImagePath()), "secret");
}

TEST(OverlayKmz, ArchivesBeyondTheLimitsAreRefusedBeforeWriting) {
  // The document plus kMaxKmzEntries further entries makes one more than the limit.
  std::vector<wintest::ZipEntry_t> many = {{"doc.kml", Kml22(GroundOverlay("g", "a.png"))}};
  for (std::uint32_t i = 0; i < kml::kMaxKmzEntries; ++i) many.push_back({"files/" + std::to_string(i), ""});
  // 8 << 20 is 8388608 zero bytes, a run that deflate packs into very little, so the size of the
  // archive says nothing about the space it would need.
  std::vector<wintest::ZipEntry_t> bomb = {{"doc.kml", Kml22(GroundOverlay("g", "a.png"))},
                                                  {"files/zeros.png", std::string(8u << 20, '\0')}};
  // Pointers, because an initializer list of the vectors themselves would copy both.
  for (std::vector<wintest::ZipEntry_t>* entries : {&many, &bomb}) {
    SCOPED_TRACE(entries->size());
    Import_t import;
    const fs::path kmz = kmltest::WriteKmz(Folder() / "big.kmz", *entries);
    EXPECT_FALSE(import.Run(kmz));
    // No folder means that the limits were checked before the first entry was written, not while
    // unpacking.
    EXPECT_FALSE(fs::exists(import.extractionRoot / "big"));
    EXPECT_EQ(import.messages.size(), 1u);
  }
}

TEST(OverlaySafety, AnExternalEntityReadsAndConnectsNowhere) {
  const fs::path secret = vdtest::MakeTempDir("secret") / "secret.txt";
  vdtest::WriteFileBytes(secret, "TOPSECRET");
  // Non-blocking, so that the accept() at the end returns at once when nobody has connected and
  // does not hang the test.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  // The port stays zero, which lets the system pick a free one; getsockname() below finds out
  // which it was, for use in the entity's address.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // From here on the system completes connections by itself and queues them, so one made during
  // the import would still be waiting when accept() is called afterwards.
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  // Two external entities, one naming the secret file and one the listening port, are used in the
  // overlay's name, where their content would become visible.
  const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE kml [\n<!ENTITY file SYSTEM \"file://" +
                           secret.string() + "\">\n<!ENTITY web SYSTEM \"http://127.0.0.1:" + port +
                           "/x\">\n]>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><GroundOverlay>"
                           "<name>a&file;b&web;c</name></GroundOverlay></kml>";
  Import_t import;
  // The file may be refused or imported with the entities left out; both are fine as long as the
  // secret is not in the name.
  if (import.Run(WriteText(Folder() / "entity.kml", text))) {
    EXPECT_EQ(import.Overlays(L"entity").at(0).name.Get().find(L"TOPSECRET"), std::wstring::npos);
  }
  // A negative result means that the queue is empty: nothing connected while the file was read.
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);
  close(listener);
}

TEST(OverlaySchemas, AnotherValidatorAgreesOnTheFixtures) {
  if (!vdtest::HasProgram("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  const fs::path folder = Folder();
  const std::string schema = vdtest::SourcePath(KML_SCHEMA_DIR).string() + "/ogckml22.xsd";
  struct Case_t {
    std::string text;
    bool valid;
  };
  // The verdicts are written down here and not taken from either validator, so both are held to
  // them. The document with Atom and address elements needs the further schemas that the KML one
  // refers to, which both validators have to find.
  const std::vector<Case_t> cases = {
      {Kml22(NamedDocument("Lake Map", std::string(kRichOverlay) + "<Placemark/><Folder/><ScreenOverlay/>")), true},
      {Kml22(GroundOverlay("g", "a.png")), true},
      {Kml22(NamedDocument("P", "<Placemark/>")), true},
      {Kml22("<Document><name>A</name><atom:author xmlns:atom='http://www.w3.org/2005/Atom'><atom:name>N</atom:name>"
             "</atom:author><xal:AddressDetails xmlns:xal='urn:oasis:names:tc:ciq:xsdschema:xAL:2.0'><xal:Country>"
             "<xal:CountryName>X</xal:CountryName></xal:Country></xal:AddressDetails></Document>"),
       true},
      {Kml22("<GroundOverlay><visibility>maybe</visibility></GroundOverlay>"), false},
      {Kml22("<GroundOverlay><Bogus/></GroundOverlay>"), false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.text);
    // The same file is written over in each round, since the reader is called directly and no
    // database name can be taken.
    const fs::path file = WriteText(folder / "case.kml", c.text);
    const vdtest::ProgramResult_t lint = vdtest::RunProgram({"xmllint", "--noout", "--schema", schema, file.string()});
    EXPECT_EQ(lint.exitCode == 0, c.valid) << lint.errors;
    bool read = true;
    // Only the exception for an invalid file counts as a refusal; another kind would end the test
    // as a failure and not pass for a verdict.
    try {
      kml::ReadKmlFile(file.wstring(), folder.wstring());
    } catch (const kml::InvalidKmlFile_t&) {
      read = false;
    }
    EXPECT_EQ(read, c.valid);
  }
}

}  // namespace
