/*
 * Imports archives whose documents link to further KML and KMZ files on a local HTTP server, and
 * checks which linked overlays arrive, in what order and with which images. The fixture tightens
 * the process-wide link limits before a test and puts the old ones back afterwards. Its Import()
 * packs a top document, runs the whole import and returns copies of the overlays. A link that
 * fails or goes beyond a limit costs only its own overlays: the import as a whole still has to
 * succeed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "KmlOverlayFixtures.h"
#include "KmlTestSupport.h"
#include "kml/KML_Utilities.h"
#include "support/TestHttpServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;
using kmltest::GroundOverlay;
using kmltest::Kml22;
using kmltest::NamedDocument;
using kmltest::NetworkLink;
using Reply_t = vdtest::TestHttpServer_t::Reply_t;
using Overlay_t = vdb::KmlGroundOverlay_t;

// Links bounded tightly enough for tests, restored afterwards.
class NetworkLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limits belong to the process and not to the fixture, so the old ones are kept for
    // TearDown(); otherwise later tests would run with these small values.
    m_old = kml::GetNetworkLinkLimits();
    kml::NetworkLinkLimits_t limits;
    // The limits fit the served files: of the chain d1, d2, d3 the first two are read, the padded
    // file of 200000 bytes is twice the allowed size, and the late reply takes 20 seconds against
    // half a second.
    limits.maxDepth = 2;
    limits.maxBytes = 100000;
    limits.maxTime = std::chrono::milliseconds(500);
    kml::SetNetworkLinkLimits(limits);
  }
  void TearDown() override { kml::SetNetworkLinkLimits(m_old); }

  // Imports a KMZ of the document and images; the overlays it gave.
  std::vector<Overlay_t> Import(const std::string& docKml, const std::vector<std::pair<std::string, std::string>>& images) {
    // The archive is always called "top.kmz", and its base name is the key the record is looked up
    // by below. The database is new in each call, so importing the same name again does not clash.
    const fs::path kmz = vdtest::MakeTempDir("top") / "top.kmz";
    vdtest::WriteFileBytes(kmz, kmltest::KmzBytes(docKml, images));
    // Kept in a member so that a test can look for unpacked images after the import.
    m_folder = vdtest::MakeTempDir("extracted") / "top";
    vdb::Database_t database = vdbtest::MakeDatabase();
    std::vector<std::wstring> messages;
    // True is expected even when links fail; the messages are taken in but not compared.
    EXPECT_TRUE(kml::ImportKmzFile(kmz.wstring(), L"KmlOverlays", database, m_folder.wstring(),
                                   [&messages](const std::wstring& text) { messages.push_back(text); }));
    std::vector<Overlay_t> overlays;
    if (const vdb::KmlOverlayData_t* data = database.FindKmlOverlay(vdbtest::Kovl(L"top")))
      for (const auto& [index, overlay] : data->groundOverlays) overlays.push_back(overlay);
    // Without a record for the archive the result is empty.
    return overlays;
  }
  static std::vector<std::wstring> Names(const std::vector<Overlay_t>& overlays) {
    std::vector<std::wstring> names;
    for (const Overlay_t& o : overlays) names.push_back(o.name.Get());
    return names;
  }

  vdtest::TestHttpServer_t m_server;
  fs::path m_folder;

 private:
  kml::NetworkLinkLimits_t m_old;
};

// What following links leaves in the temporary folders.
std::vector<std::string> LinkLeftovers() {
  std::vector<std::string> names;
  // Both temporary folders are searched, for names that begin with either prefix.
  for (const std::wstring& folder : {win::GetTempFolder(), win::GetAppTempFolder()})
    for (const auto& entry : fs::directory_iterator(win::ToSystemPath(folder))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("kml-", 0) == 0 || name.rfind("kcd", 0) == 0) names.push_back(name);
    }
  return names;
}

TEST_F(NetworkLinks, LinkedOverlaysFollowTheFilesOwnInDocumentOrderWithTheirImages) {
  // One link leads to an archive that brings its image along, the other to a plain KML file whose
  // image is on the web, so both ways of reading a linked file are covered.
  m_server.Serve("/one.kmz", Reply_t::Ok(kmltest::KmzBytes(Kml22(NamedDocument("One", GroundOverlay("linked 1", "files/l1.png"))),
                                                           {{"l1.png", kmltest::Picture("l1")}})));
  m_server.Serve("/two.kml", Reply_t::Ok(Kml22(NamedDocument("Two", GroundOverlay("linked 2", "https://tiles.example.org/t.png")))));
  const std::vector<Overlay_t> overlays = Import(
      Kml22(NamedDocument("Top", GroundOverlay("own 1", "files/own.png") + NetworkLink(m_server.Url("/one.kmz")) +
                                     GroundOverlay("own 2", "files/own.png") + NetworkLink(m_server.Url("/two.kml")))),
      {{"own.png", kmltest::Picture("own")}});
  // The links stand between the file's own overlays, yet "own 2" comes before "linked 1": links
  // are followed after the file itself, then in the order they appear.
  EXPECT_EQ(Names(overlays), (std::vector<std::wstring>{L"own 1", L"own 2", L"linked 1", L"linked 2"}));
  ASSERT_EQ(overlays.size(), 4u);
  // The image of the linked archive ends up in the folder of the top archive, where it outlives
  // the private folder it was fetched into.
  EXPECT_EQ(overlays[2].GetImagePath(), (m_folder / "files" / "l1.png").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(m_folder / "files" / "l1.png"), kmltest::Picture("l1"));
  EXPECT_TRUE(overlays[3].relativeImagePath);
  EXPECT_TRUE(LinkLeftovers().empty());
}

TEST_F(NetworkLinks, AFailingLinkIsSkippedAndTheRestIsRead) {
  m_server.Serve("/good.kml", Reply_t::Ok(Kml22(GroundOverlay("good", "x.png"))));
  m_server.Serve("/broken.kml", Reply_t::Ok("<kml xmlns='http://www.opengis.net/kml/2.2'><Unclosed>"));
  // The two failing links, one not served and one not well-formed, come before the good one, so
  // stopping at the first failure would lose "good".
  const std::vector<Overlay_t> overlays =
      Import(Kml22(NamedDocument("Top", NetworkLink(m_server.Url("/missing.kml")) + NetworkLink(m_server.Url("/broken.kml")) +
                                            NetworkLink(m_server.Url("/good.kml")) + GroundOverlay("own", "y.png"))),
             {});
  EXPECT_EQ(Names(overlays), (std::vector<std::wstring>{L"own", L"good"}));
  EXPECT_TRUE(LinkLeftovers().empty());
}

TEST_F(NetworkLinks, LinksBeyondTheLimitsAreSkippedWithoutReadingLocalFiles) {
  // The local file is valid and has an overlay with a telling name, so it would show in the result
  // if a link to it were followed.
  const fs::path local = vdtest::MakeTempDir("local") / "local.kml";
  vdtest::WriteFileBytes(local, Kml22(GroundOverlay("LOCAL", "x.png")));
  // A depth of 2 alone would allow this file to be read twice and give "self" two times; the
  // expected single one shows that an address already visited is not read again.
  m_server.Serve("/self.kml", Reply_t::Ok(Kml22(NamedDocument("S", GroundOverlay("self", "x.png") + NetworkLink(m_server.Url("/self.kml"))))));
  m_server.Serve("/a.kml", Reply_t::Ok(Kml22(NamedDocument("A", GroundOverlay("a", "x.png") + NetworkLink(m_server.Url("/b.kml"))))));
  m_server.Serve("/b.kml", Reply_t::Ok(Kml22(NamedDocument("B", GroundOverlay("b", "x.png") + NetworkLink(m_server.Url("/a.kml"))))));
  m_server.Serve("/d1.kml", Reply_t::Ok(Kml22(NamedDocument("D", GroundOverlay("d1", "x.png") + NetworkLink(m_server.Url("/d2.kml"))))));
  m_server.Serve("/d2.kml", Reply_t::Ok(Kml22(NamedDocument("D", GroundOverlay("d2", "x.png") + NetworkLink(m_server.Url("/d3.kml"))))));
  m_server.Serve("/d3.kml", Reply_t::Ok(Kml22(GroundOverlay("d3", "x.png"))));
  // A valid file whose comment makes it larger than allowed.
  m_server.Serve("/big.kml", Reply_t::Padded(Kml22(GroundOverlay("big", "x.png")) + "<!--", 200000, "-->"));
  m_server.Serve("/slow.kml", Reply_t::Late(Kml22(GroundOverlay("slow", "x.png")), std::chrono::seconds(20)));
  struct Case_t {
    std::string link;
    std::vector<std::wstring> overlays;
  };
  // The expected lists begin with the top file's own overlay, which a refused link must not take
  // away. The cases with a path, a file address or an ftp address must add nothing, whatever the
  // target holds.
  const std::vector<Case_t> cases = {
      {m_server.Url("/self.kml"), {L"own", L"self"}},
      {m_server.Url("/a.kml"), {L"own", L"a", L"b"}},
      {m_server.Url("/d1.kml"), {L"own", L"d1", L"d2"}},
      {"file://" + local.string(), {L"own"}},
      {local.string(), {L"own"}},
      {"ftp://127.0.0.1/local.kml", {L"own"}},
      {m_server.Url("/big.kml"), {L"own"}},
      {m_server.Url("/slow.kml"), {L"own"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.link);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Overlay_t> overlays = Import(Kml22(NamedDocument("Top", GroundOverlay("own", "x.png") + NetworkLink(c.link))), {});
    EXPECT_EQ(Names(overlays), c.overlays);
    // Well below the 20 seconds of the late reply and well above the limit of 500 milliseconds, so
    // a slow machine passes but waiting for the reply does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_TRUE(LinkLeftovers().empty());
}

TEST_F(NetworkLinks, ALinkedImageNeverReplacesAnImageOfTheFile) {
  // The linked archive and the top archive both hold "files/a.png", with different contents to
  // tell them apart.
  m_server.Serve("/l.kmz", Reply_t::Ok(kmltest::KmzBytes(Kml22(GroundOverlay("linked", "files/a.png")),
                                                         {{"a.png", kmltest::Picture("linked")}})));
  const std::vector<Overlay_t> overlays =
      Import(Kml22(NamedDocument("Top", GroundOverlay("own", "files/a.png") + NetworkLink(m_server.Url("/l.kmz")))),
             {{"a.png", kmltest::Picture("own")}});
  ASSERT_EQ(overlays.size(), 2u);
  EXPECT_EQ(vdtest::ReadFileBytes(overlays[0].GetImagePath()), kmltest::Picture("own"));
  EXPECT_EQ(vdtest::ReadFileBytes(overlays[1].GetImagePath()), kmltest::Picture("linked"));
  // The href has to follow the file to its new name, or the linked overlay would show the image of
  // the top file.
  EXPECT_EQ(overlays[1].icon.Get().href.Get(), L"files/a-2.png");
}

}  // namespace
