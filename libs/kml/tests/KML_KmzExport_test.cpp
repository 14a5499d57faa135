/*
 * Exports overlay records to KMZ archives and examines the result from outside, with unzip for the
 * entries and xmllint for the document. The helpers build records with an image file of their own,
 * list and read archive entries, and strip layout white space so that whole runs of elements can
 * be compared as text. The last test closes the circle: it imports an archive, exports the record,
 * imports that again and compares the two records field by field. Several tests also count private
 * folders left in the temporary folder, which must be none even after a failed export.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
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
using Overlay_t = vdb::KmlGroundOverlay_t;

// A ground overlay whose image is a file of its own.
Overlay_t WithImage(const fs::path& image, const std::string& bytes) {
  vdtest::WriteFileBytes(image, bytes);
  Overlay_t overlay;
  // An empty icon is enough to get an Icon element into the document; a record with an image but
  // no icon is exported without one, as a test below shows.
  overlay.icon = Overlay_t::Icon_t{};
  overlay.SetImage(image.wstring(), false, false);
  return overlay;
}

// The listing has one name per line in the order of the archive, so comparing the vectors checks
// the order of the entries as well as their names.
std::vector<std::string> EntryNames(const fs::path& archive) {
  const vdtest::ProgramResult_t listed = vdtest::RunProgram({"unzip", "-Z1", archive.string()});
  std::vector<std::string> names;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

// The text without the white space between tags.
std::string Compact(const std::string& xml) {
  std::string compact;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml[i] == '>') {
      compact += '>';
      std::size_t next = xml.find_first_not_of(" \r\n\t", i + 1);
      // The index is put just before the next tag because the loop adds one. In "<a>", three
      // blanks, "<b>", the ">" is at 2 and the "<" at 6, so i becomes 5 and goes on at 6. White
      // space before text is kept, since it belongs to the value.
      if (next != std::string::npos && xml[next] == '<') i = next - 1;
      continue;
    }
    compact += xml[i];
  }
  return compact;
}

std::string Entry(const fs::path& archive, const std::string& name) {
  return vdtest::RunProgram({"unzip", "-p", archive.string(), name}).output;
}

// Private folders that an export may leave behind.
std::size_t ExportLeftovers() {
  std::size_t n = 0;
  // A search from the end limited to position 0 is a test for the prefix; its result adds 0 or 1.
  // The whole temporary folder is counted, so an export running at the same time in another
  // process would show up here.
  for (const auto& entry : fs::directory_iterator(win::ToSystemPath(win::GetTempFolder())))
    n += entry.path().filename().string().rfind("kml-", 0) == 0;
  return n;
}

TEST(KmzExport, DocKmlFirstThenOneImagePerGroundOverlayInOrder) {
  const fs::path folder = vdtest::MakeTempDir("images");
  // The images are named against the alphabet, b before a, so the expected entry list shows that
  // entries follow the records and are not sorted.
  Overlay_t first = WithImage(folder / "b.png", kmltest::Picture("b"));
  first.name = L"First";
  first.description = L"Only here";
  Overlay_t second = WithImage(folder / "a.png", kmltest::Picture("a"));
  second.name = L"Second";
  second.visibility = false;
  second.open = true;
  second.icon.Get().refreshMode = Overlay_t::Icon_t::RefreshMode_t::kOnExpire;
  // This value comes out as refreshInterval, as the check for 30.5 below shows. A float holds 30.5
  // exactly, so the text has no stray digits.
  second.icon.Get().viewRefreshTime = 30.5f;
  second.altitudeMode = Overlay_t::AltitudeMode_t::kRelativeToGround;
  // The order is north, south, east, west, rotation; the rotation is left unset.
  second.latLonBox = Overlay_t::DegreesBox_t{47.6, 47.5, -122.1, -122.3, {}};
  const fs::path archive = vdtest::MakeTempDir("out") / "map.kmz";
  kml::ExportKmzFile(vdb::KmlOverlayData_t({first, second}, {}), archive.wstring());

  // With -t, unzip unpacks the entries in memory and compares their checksums, so this covers the
  // whole archive and not just its directory.
  EXPECT_EQ(vdtest::RunProgram({"unzip", "-tq", archive.string()}).exitCode, 0);
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"doc.kml", "files/b.png", "files/a.png"}));
  EXPECT_EQ(Entry(archive, "files/a.png"), kmltest::Picture("a"));
  const std::string doc = Compact(Entry(archive, "doc.kml"));
  EXPECT_EQ(doc.rfind("<?xml", 0), 0u);  // no byte-order mark
  EXPECT_NE(doc.find("<Document xmlns=\"http://www.opengis.net/kml/2.2\""), std::string::npos);
  EXPECT_NE(doc.find("xsi:schemaLocation=\"http://www.opengis.net/kml/2.2 "
                     "http://schemas.opengis.net/kml/2.2.0/ogckml22.xsd\""),
            std::string::npos);
  // Values: the description once, visibility always, onChange without a mode.
  EXPECT_EQ(kmltest::Count(doc, "<description>"), 1u);
  EXPECT_EQ(kmltest::Count(doc, "<visibility>"), 2u);
  // A visibility never set is 1; booleans are written as digits.
  EXPECT_NE(doc.find("<GroundOverlay><name>First</name><visibility>1</visibility><description>"), std::string::npos)
      << doc;
  EXPECT_EQ(kmltest::Count(doc, "true<"), 0u);
  EXPECT_EQ(kmltest::Count(doc, "false<"), 0u);
  EXPECT_NE(doc.find("<Icon><href>files/b.png</href><refreshMode>onChange</refreshMode></Icon>"), std::string::npos)
      << doc;
  EXPECT_NE(doc.find("<refreshMode>onExpire</refreshMode><refreshInterval>30.5</refreshInterval>"), std::string::npos);
  // One GroundOverlay per record, in the schema's order of elements.
  EXPECT_NE(doc.find("<GroundOverlay><name>Second</name><visibility>0</visibility><open>1</open><Icon>"),
            std::string::npos);
  EXPECT_NE(doc.find("<altitudeMode>relativeToGround</altitudeMode>"), std::string::npos);
  // The schema's own validator agrees.
  const fs::path docFile = archive.parent_path() / "doc.kml";
  // The validator gets the compacted text. Only white space between tags was taken out, and the
  // elements and their order, which the schema checks, are as exported.
  vdtest::WriteFileBytes(docFile, doc);
  const vdtest::ProgramResult_t lint = vdtest::RunProgram(
      {"xmllint", "--noout", "--schema", vdtest::SourcePath(KML_SCHEMA_DIR).string() + "/ogckml22.xsd", docFile.string()});
  EXPECT_EQ(lint.exitCode, 0) << lint.errors;
  EXPECT_EQ(ExportLeftovers(), 0u);
}

TEST(KmzExport, ImagesOfOneNameGetEntriesAndHrefsOfTheirOwn) {
  // The second name differs from the others only in case and still counts as the same name, so
  // that the archive can be unpacked on a file system that ignores case. For the same reason the
  // third cannot be "tile-2.png" beside "TILE-2.png" and gets 3.
  const Overlay_t first = WithImage(vdtest::MakeTempDir("one") / "tile.png", kmltest::Picture("1"));
  const Overlay_t second = WithImage(vdtest::MakeTempDir("two") / "TILE.png", kmltest::Picture("2"));
  const Overlay_t third = WithImage(vdtest::MakeTempDir("three") / "tile.png", kmltest::Picture("3"));
  const fs::path archive = vdtest::MakeTempDir("out") / "map.kmz";
  kml::ExportKmzFile(vdb::KmlOverlayData_t({first, second, third}, {}), archive.wstring());
  EXPECT_EQ(EntryNames(archive),
            (std::vector<std::string>{"doc.kml", "files/tile.png", "files/TILE-2.png", "files/tile-3.png"}));
  // Looking at the bytes shows that the renamed entry holds the image of its own record and not
  // that of a namesake.
  EXPECT_EQ(Entry(archive, "files/tile-3.png"), kmltest::Picture("3"));
  const std::string doc = Compact(Entry(archive, "doc.kml"));
  for (const char* href : {"files/tile.png", "files/TILE-2.png", "files/tile-3.png"})
    EXPECT_NE(doc.find(std::string("<href>") + href + "</href>"), std::string::npos) << href;
  EXPECT_EQ(ExportLeftovers(), 0u);
}

TEST(KmzExport, RecordsThatCannotBeWrittenFailAndLeaveNothing) {
  Overlay_t relative;
  // A relative image path is resolved against the overlay image folder, so the folders have to
  // exist there and the file is written to wherever GetImagePath() leads.
  relative.SetImage(L"KmlOverlays/export/rel.png", true, true);
  fs::create_directories(fs::path(win::ToSystemPath(vdb::GetOverlayImageFolder())) / "KmlOverlays" / "export");
  vdtest::WriteFileBytes(win::ToSystemPath(relative.GetImagePath()), kmltest::Picture("rel"));
  const fs::path archive = vdtest::MakeTempDir("out") / "map.kmz";
  kml::ExportKmzFile(vdb::KmlOverlayData_t({relative}, {}), archive.wstring());
  // The image is packed although the record has no icon; only the Icon element that would refer to
  // it is missing.
  EXPECT_EQ(Entry(archive, "doc.kml").find("<Icon>"), std::string::npos);
  EXPECT_EQ(Entry(archive, "files/rel.png"), kmltest::Picture("rel"));

  const fs::path failed = vdtest::MakeTempDir("out") / "failed.kmz";
  // Caught by hand and not with EXPECT_THROW, because the message counts too. The record has
  // neither an icon nor an image, which is what makes the export fail.
  try {
    kml::ExportKmzFile(vdb::KmlOverlayData_t({Overlay_t()}, {}), failed.wstring());
    ADD_FAILURE() << "exported";
  } catch (const vdb::InvalidOverlay_t& e) {
    EXPECT_EQ(e.GetMessage(), L"No icon specified.");
  }
  // No records at all is an error as well. Both failing exports aim at the same path, so the one
  // check below covers them together.
  EXPECT_THROW(kml::ExportKmzFile(vdb::KmlOverlayData_t({}, {}), failed.wstring()), kml::Exception_t);
  EXPECT_FALSE(fs::exists(failed));
  EXPECT_EQ(ExportLeftovers(), 0u);
}

TEST(KmzExport, AnImportedMapExportsAndImportsToTheSameValues) {
  // Each value set here differs from what an absent element would give, so a field lost on the way
  // out or in shows up in the comparison.
  const std::string rich =
      "<GroundOverlay><name>Lake</name><visibility>0</visibility><open>1</open><address>1 Shore Road</address>"
      "<phoneNumber>555</phoneNumber><Snippet>Short</Snippet><description>D</description><drawOrder>3</drawOrder>"
      "<Icon><href>files/lake.png</href><refreshMode>onInterval</refreshMode><refreshInterval>30</refreshInterval>"
      "<viewBoundScale>0.75</viewBoundScale><viewFormat>BBOX</viewFormat><httpQuery>q=1</httpQuery></Icon>"
      "<altitude>12.5</altitude><altitudeMode>absolute</altitudeMode><LatLonBox><north>47.6</north>"
      "<south>47.5</south><east>-122.1</east><west>-122.3</west><rotation>15</rotation></LatLonBox></GroundOverlay>";
  // The second overlay has no refresh mode, and its image is not a real picture: the bytes are
  // carried over without being decoded.
  const fs::path kmz = vdtest::MakeTempDir("in") / "lake.kmz";
  vdtest::WriteFileBytes(kmz, kmltest::KmzBytes(Kml22(NamedDocument("Lake", rich + GroundOverlay("Plain", "files/plain.jpg"))),
                                                {{"lake.png", kmltest::Picture("lake")}, {"plain.jpg", "jpeg bytes"}}));
  // Both files are called "lake" and an import refuses a name that the database already has, so
  // each call makes its own database. The record is returned by value because that database ends
  // with the call.
  auto import = [](const fs::path& path) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    std::wstring message;
    EXPECT_TRUE(kml::ImportKmzFile(path.wstring(), L"KmlOverlays", database,
                                   (vdtest::MakeTempDir("x") / path.stem()).wstring(),
                                   [&message](const std::wstring& text) { message = text; }))
        << message;
    return *database.FindKmlOverlay(vdbtest::Kovl(path.stem().wstring()));
  };
  const vdb::KmlOverlayData_t first = import(kmz);
  const fs::path exported = vdtest::MakeTempDir("out") / "lake.kmz";
  kml::ExportKmzFile(first, exported.wstring());
  const vdb::KmlOverlayData_t second = import(exported);
  ASSERT_EQ(first.groundOverlays.size(), 2u);
  ASSERT_EQ(second.groundOverlays.size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Overlay_t& a = first.groundOverlays.at(i);
    const Overlay_t& b = second.groundOverlays.at(i);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.visibility, b.visibility);
    EXPECT_EQ(a.open, b.open);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.phoneNumber, b.phoneNumber);
    EXPECT_EQ(a.snippet, b.snippet);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.drawOrder, b.drawOrder);
    EXPECT_EQ(a.altitude, b.altitude);
    EXPECT_EQ(a.altitudeMode, b.altitudeMode);
    EXPECT_EQ(a.latLonBox, b.latLonBox);
    ASSERT_TRUE(b.icon.IsSet());
    // The one field where the records may differ: the plain overlay came without a mode, the
    // export wrote onChange for it, and the second import reads that back. It is therefore
    // compared with a fixed value and not with the first record.
    EXPECT_EQ(b.icon.Get().refreshMode.Get(), i == 0 ? Overlay_t::Icon_t::RefreshMode_t::kOnInterval
                                                     : Overlay_t::Icon_t::RefreshMode_t::kOnChange);
    EXPECT_EQ(a.icon.Get().viewRefreshTime, b.icon.Get().viewRefreshTime);
    EXPECT_EQ(a.icon.Get().viewBoundScale, b.icon.Get().viewBoundScale);
    EXPECT_EQ(a.icon.Get().viewFormat, b.icon.Get().viewFormat);
    EXPECT_EQ(a.icon.Get().httpQuery, b.icon.Get().httpQuery);
    // The two imports unpack into different folders, so the contents are compared and not the
    // paths.
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(a.GetImagePath())),
              vdtest::ReadFileBytes(win::ToSystemPath(b.GetImagePath())));
  }
  EXPECT_EQ(second.groundOverlays.at(0).icon.Get().viewRefreshTime.Get(), 30.0f);
}

}  // namespace
