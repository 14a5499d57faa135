// The parts of the application's dialogs that need no window: the record
// dialogs' journal, the colour swatch strip, the About picture and texts,
// the driver versions and the copyright notice.

#include <gtest/gtest.h>

#include "VD_TestKeys.h"

#include <cwchar>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VD_AboutPicture.h"
#include "VD_ColorStrip.h"
#include "VD_CopyrightNotice.h"
#include "VD_DialogJournal.h"
#include "VD_Document.h"
#include "VD_DriverVersions.h"
#include "VD_TestHost.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdres/Strings.h"
#include "win/WIN_Error.h"

namespace {

using vdapptest::Wpt;


// Counts what the database tells it.
struct Listener_t : vdb::StdObserver_t {
  // One total for the three waypoint events below; other notifications are not counted.
  int heard = 0;
  void OnWaypointInserted(const vdb::WaypointId_t&, const vdb::Waypoint_t&) override { ++heard; }
  void OnWaypointErased(const vdb::WaypointId_t&) override { ++heard; }
  void OnWaypointUpdated(const vdb::WaypointId_t&, const vdb::Waypoint_t&) override { ++heard; }
};

class DialogJournalTest : public testing::Test {
 protected:
  void SetUp() override { m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32); }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  // Ends the transaction after the insert, so each call is an undo step of its own and adds three
  // journal entries: start, insert and end.
  void Add(const std::wstring& name) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(100, 100)));
    Db().EndTransaction();
  }
  std::size_t Count() const { return m_document->GetDatabase().GetWaypoints().size(); }

  vdapptest::FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
};

// Two dialogs are cancelled in turn, one without changes and one with two. The undo journal's size
// is noted beforehand, so the count at the end also shows that neither dialog left an entry in it.
TEST_F(DialogJournalTest, CancelUndoesEveryChangeSinceConstructionUnheard) {
  Add(L"Before");
  const std::size_t undo = m_document->GetUndoJournal().GetSize();
  Listener_t dialog;
  {
    vd::DialogJournal_t journal(Db(), &dialog);
    journal.Cancel();  // nothing changed: nothing to replay
    EXPECT_EQ(Count(), 1u);
  }
  {
    vd::DialogJournal_t journal(Db(), &dialog);
    Add(L"A");  // as the dialog's controls would
    Add(L"B");  // as anything else would, while the dialog is open
    // Cleared after the two inserts, so that only events sent during Cancel could be counted.
    dialog.heard = 0;
    journal.Cancel();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(dialog.heard, 0);
    // The document's journal records again at once, before the dialog goes.
    EXPECT_EQ(Db().GetJournal(), &m_document->GetUndoJournal());
    Add(L"Later");
  }
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo + 3);  // "Later": start, insert, end
  // Takes back "Later" alone. "Before" remains, which gives the count of 1.
  m_document->OnEditUndo();
  EXPECT_EQ(Count(), 1u);
}

// The two inserts are separate transactions, yet a single undo takes the count from 2 to 0 and
// leaves nothing more to undo. The undo runs after the DialogJournal_t has gone out of scope.
TEST_F(DialogJournalTest, AfterOkOneUndoRevertsTheDialogsChanges) {
  {
    vd::DialogJournal_t journal(Db(), nullptr);
    Add(L"A");
    Add(L"B");
    journal.CheckEndOrder();
  }
  EXPECT_EQ(Count(), 2u);
  m_document->OnEditUndo();
  EXPECT_EQ(Count(), 0u);
  EXPECT_FALSE(m_document->CanUndo());
}

// The database records into one journal at a time: the document's, then the outer dialog's, then
// the inner one's. Each has to hand back to the one before it, so the dialogs must end in the
// reverse of the order they were opened.
TEST_F(DialogJournalTest, NestedDialogsRestoreTheRecordingJournalsInReverseOrder) {
  const jnl::Journal_t* document = &m_document->GetUndoJournal();
  {
    vd::DialogJournal_t outer(Db(), nullptr);
    Add(L"Outer");
    {
      vd::DialogJournal_t inner(Db(), nullptr);
      // The outer one may not end while the inner one records.
      EXPECT_THROW(outer.CheckEndOrder(), glo::Assert_t);
      Add(L"Inner");
      inner.CheckEndOrder();
    }
    EXPECT_EQ(Db().GetJournal(), outer.GetJournal());
    outer.Cancel();  // takes the inner dialog's change back too
    EXPECT_EQ(Db().GetJournal(), document);
  }
  EXPECT_EQ(Db().GetJournal(), document);
  EXPECT_EQ(Count(), 0u);
}

TEST(ColorStrip, EighteenFramedSwatchesInTableOrder) {
  const gdi::DibSection_t strip = vd::BuildColorStrip(vdb::GetColorTable());
  // 18 images of 16 pixels each make 288. Asserted, because the pixel reads below rely on this
  // size.
  ASSERT_EQ(strip.GetWidth(), 288);
  ASSERT_EQ(strip.GetHeight(), 16);
  // Image 13: red 64, green 64, blue 255 inside, bytes FF 40 40 00.
  EXPECT_EQ(strip.GetPixel(13 * 16 + 1, 1), 0x004040FFu);
  // The opposite inner corner of the same image. Image 13 starts at x = 208, so its inside runs
  // from 209 to 222, and 1 to 14 downwards.
  EXPECT_EQ(strip.GetPixel(13 * 16 + 14, 14), 0x004040FFu);
  // The outermost row or column of pixels on all four sides of each image is 0.
  for (int image = 0; image < 18; ++image) {
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(strip.GetPixel(image * 16 + i, 0), 0u);
      EXPECT_EQ(strip.GetPixel(image * 16 + i, 15), 0u);
      EXPECT_EQ(strip.GetPixel(image * 16, i), 0u);
      EXPECT_EQ(strip.GetPixel(image * 16 + 15, i), 0u);
    }
  }
  // The last image, from x = 272 to 287, is 0 inside its frame as well.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(strip.GetPixel(17 * 16 + x, y), 0u);
  }
  std::map<std::int32_t, vdb::ColorEntry_t> withoutFrame = vdb::GetColorTable();
  // The strip cannot be built from a table that lacks the kTransparent entry: it throws instead of
  // leaving a gap.
  withoutFrame.erase(vdb::Color_t::kTransparent);
  EXPECT_THROW(vd::BuildColorStrip(withoutFrame), glo::OutOfRange_t);
}

win::AppMetaData_t MetaOfBuild(const char* buildType) {
  vdres::BuildInfo_t build = vdres::kVardentisBuild;
  build.buildType = buildType;
  return win::AppMetaData_t(build);
}

TEST(AboutPicture, TextsAndTheirPlacesFollowTheBuild) {
  const win::AppMetaData_t release = MetaOfBuild("Release");
  const std::vector<vd::AboutText_t> releaseTexts = vd::GetAboutTexts(release, 327);
  ASSERT_EQ(releaseTexts.size(), 2u);
  EXPECT_EQ(releaseTexts[0], (vd::AboutText_t{L"Version " + release.GetVersionText(), 47, 240}));
  EXPECT_EQ(releaseTexts[1], (vd::AboutText_t{release.GetLegalCopyright(), 22, 327 + 78}));

  const win::AppMetaData_t internal = MetaOfBuild("Internal");
  const std::vector<vd::AboutText_t> texts = vd::GetAboutTexts(internal, 180);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], (vd::AboutText_t{L"Rev: " + internal.GetRevisionText().Get(), 22, 218}));
  EXPECT_EQ(texts[2], (vd::AboutText_t{internal.GetBuildStamp().Get() + internal.GetBuildAccountText().Get(), 22, 238}));
  EXPECT_EQ(texts[3].y, 258);
}

TEST(AboutPicture, WhiteThenThePictureThenBlackTexts) {
  gdi::DibSection_t picture(100, 180);
  picture.Fill(0xFF3366CCu);
  gdi::DibSection_t surface(520, 300);
  // Green appears in neither the picture nor the expected background, so a white pixel beside the
  // picture proves that the surface was painted over.
  surface.Fill(0xFF00FF00u);
  {
    // The renderer's scope ends before the pixels are read, so its drawing is finished by then.
    gdi::GdiPlusRenderer_t renderer(surface);
    vd::PaintAbout(renderer, picture, MetaOfBuild("Release"));
  }
  EXPECT_EQ(surface.GetPixel(0, 0) & 0x00FFFFFF, 0x3366CCu);
  EXPECT_EQ(surface.GetPixel(99, 179) & 0x00FFFFFF, 0x3366CCu);
  EXPECT_EQ(surface.GetPixel(300, 100) & 0x00FFFFFF, 0xFFFFFFu);
  // Dark pixels in the band of the version line and of the copyright line,
  // and none in between.
  auto darkIn = [&](int top, int bottom) {
    // Tests the lowest byte, blue, which is 0xCC in the picture and 0xFF in white, so only the
    // texts count as dark.
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 520; ++x) dark += (surface.GetPixel(x, y) & 0xFF) < 0x40 && y >= 180;
    }
    return dark;
  };
  EXPECT_GT(darkIn(240, 256), 0);
  // The band between the picture's lower edge and the version line. An internal build would have
  // its revision line here, at 180 + 38 = 218.
  EXPECT_EQ(darkIn(181, 239), 0);
  EXPECT_GT(darkIn(258, 274), 0);
}

TEST(DriverVersions, TheFourDriversInTheirOrderWhateverTheFolderHolds) {
  const auto folder = vdtest::MakeTempDir("drivers");
  const std::wstring dir = folder.wstring() + L"/";
  // Stands in for reading version data from a file, so the driver files need only exist and can
  // hold a single byte.
  auto versions = [](const std::wstring& path) {
    return path.ends_with(L"krvxusb.sys") ? win::VersionNumbers_t{2, 3, 0, 7} : win::VersionNumbers_t{1, 0, 4, 2};
  };
  EXPECT_EQ(vd::GetUsbDriverVersionsText(dir, versions), L"USB Driver Versions:\nNo USB drivers installed.");
  vdtest::WriteFileBytes(folder / "krvxusb.sys", "x");
  EXPECT_EQ(vd::GetUsbDriverVersionsText(dir, versions), L"USB Driver Versions:\nkrvxusb.sys: 2.3.0.7\n");
  // Created out of order on purpose of the check: the text lists krvx0200.sys before krvx1200.sys,
  // and other.sys does not appear.
  for (const char* name : {"krvx1200.sys", "krvx0200.sys", "other.sys"}) vdtest::WriteFileBytes(folder / name, "x");
  EXPECT_EQ(vd::GetUsbDriverVersionsText(dir, versions),
            L"USB Driver Versions:\nkrvx0200.sys: 1.0.4.2\nkrvx1200.sys: 1.0.4.2\nkrvxusb.sys: 2.3.0.7\n");
  // A failure to read a version is not turned into text but reaches the caller.
  EXPECT_THROW(vd::GetUsbDriverVersionsText(
                   dir, [](const std::wstring& path) -> win::VersionNumbers_t { throw win::FileError_t(__FILE__, __LINE__, path); }),
               win::Error_t);
}

TEST(CopyrightNotice, TheProgramsLineThenBlocksOpenedByUnderscores) {
  const std::wstring text = vd::GetCopyrightNotice(L"Copyright (C) Korvex");
  EXPECT_EQ(text.substr(0, 21), L"Copyright (C) Korvex\n");
  const std::wstring rule = std::wstring(60, L'_') + L"\n";
  std::size_t blocks = 0;
  // The newline is part of the rule, so a line of underscores matches once at most, even though
  // the search resumes just one character further on.
  for (std::size_t at = text.find(rule); at != std::wstring::npos; at = text.find(rule, at + 1)) ++blocks;
  EXPECT_EQ(blocks, 7u);
  for (const wchar_t* library : {L"Anti-Grain Geometry", L"Apache Xerces", L"Apache XALAN-C", L"Unicode, Inc.",
                                 L"FreeType", L"Portions use zlib.", L"Portions use MiniZip."}) {
    EXPECT_NE(text.find(library), std::wstring::npos) << std::string(library, library + std::wcslen(library));
  }
  EXPECT_EQ(text.find(L"GLee"), std::wstring::npos);
}

}  // namespace
