// Commands given as a user gives them, through the open menu or their keys,
// with the program's own dialogs: what opens is the dialog the command
// names, and a command with nothing to work on opens nothing.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_MapToolTest.h"
#include "VD_Selection.h"
#include "VD_TestBoxes.h"
#include "VD_TileTopoProduct.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_AboutDialog.h"
#include "dialogs/VD_MapDialog.h"
#include "dialogs/VD_SlideShow.h"
#include "mapview/VD_MapWindow.h"
#include "mpl/tests/ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_Map.h"
#include "afx/AFX_WindowSystem.h"
#include "win/WIN_MessageBox.h"

namespace {

using vd::MapWindow_t;
using vdtest::RealInput_t;

// Drives the main frame's menus and keys with synthesized X input and records which modal dialogs
// come up. A test registers what to do with each expected dialog before it sends the input,
// because a modal dialog runs its own event loop and only the registered action gets control
// inside it. After the input the test pumps events until the action has left its record, then
// checks that record. The fixture puts the program's own dialogs in place of the recorded ones,
// while message boxes are still recorded.
class RealInputCommands : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    // The program's dialogs, not the recorded ones.
    m_recorded = vd::SetUserDataDialogs(nullptr);
    // Emptied before recording starts: some tests fail on each box in this list, so entries from
    // an earlier test must not be in it.
    vdapptest::Boxes().clear();
    win::SetMessageBoxFunction(&vdapptest::RecordBox);
  }
  void TearDown() override {
    win::SetMessageBoxFunction(&afx::ShowWxMessageBox);
    // Takes the pointer off the frame before the base class tears down, so that it does not rest
    // over a later test's map.
    m_input.MoveTo(wxPoint(1270, 1010));
    vdapptest::MapToolTest_t::TearDown();
  }
  // Brings up the tile map and returns only after waiting for the frame to become active, since
  // key strokes go to whichever window has the focus.
  MapWindow_t& ShowMap(vd::MainFrame_t& frame) {
    MapWindow_t& window = vdapptest::ShowTileTopoView(frame);
    frame.Raise();
    vdapptest::SettleFrame();
    vdtest::PumpUntil([&] { return frame.IsActive(); });
    return window;
  }
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
  RealInput_t m_input;
};

TEST_F(RealInputCommands, PropertiesOfOneSelectedMapOpenTheMapDialog) {
  // Checked before the program starts: where input cannot be synthesized the test is skipped, not
  // failed.
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::MainFrame_t& frame = Start();
  ShowMap(frame);
  const vdb::Map_t map(2, L"Tile 2", vdapptest::kTileTopoProduct, L"Tile Topo", L"");
  Db().InsertMap(map);
  Db().EndTransaction();
  // Leaves the inserted map as the only thing selected, which is the case the item's label and the
  // dialog are checked for.
  Selected().Clear();
  Selected().SelectMap(map);

  std::vector<std::wstring> shown;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    // The pointer form of the cast gives null for any other dialog. Its title is then recorded in
    // place of the map's name, so the comparison below reports what opened instead.
    auto* mapDialog = dynamic_cast<vd::MapDialog_t*>(&dialog);
    shown.push_back(mapDialog != nullptr ? mapDialog->GetMap().GetName().GetText() : std::wstring(dialog.GetTitle().wc_str()));
    // Ends the dialog's modal loop; without this the menu command would not return.
    dialog.EndModal(wxID_CANCEL);
  });
  wxMenu* edit = m_input.OpenMenu(frame, L"Edit");
  ASSERT_NE(edit, nullptr);
  const vdtest::ShownItem_t properties = RealInput_t::ReadItem(*edit, vd::ToWindowId(vd::cmd::kEditProperties));
  EXPECT_TRUE(properties.enabled);
  EXPECT_EQ(properties.label, L"Map Pr&operties...");
  m_input.ChooseItem(*edit, vd::ToWindowId(vd::cmd::kEditProperties));
  // The command is handled while events are pumped. If no dialog comes, the list stays empty and
  // the comparison after this fails.
  vdtest::PumpUntil([&] { return !shown.empty(); });
  EXPECT_EQ(shown, std::vector<std::wstring>{L"Tile 2"});
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
}

// The searchable side, Ctrl+F opening the dialog over a product whose
// index finds nothing but the user's waypoints, is the find tests' own.
TEST_F(RealInputCommands, FindPlacesIsOffAndCtrlFOpensNothingOverAProductWithNothingToSearch) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  // The fixture's tile product: no search index, no cities or addresses
  // in its basemap.
  vd::MainFrame_t& frame = Start();
  MapWindow_t& window = ShowMap(frame);
  // With a product present, a disabled Find Places item cannot be put down to an empty map window.
  ASSERT_TRUE(window.HasProduct());
  // A user waypoint to find does not make the map searchable.
  Db().InsertWaypoint(vdapptest::Wpt(L"ALPHA"), vdb::Waypoint_t(window.GetCenter()));
  Db().EndTransaction();
  int shown = 0;
  // Counts a dialog that should not open and also closes it, so that a failure is reported and
  // does not leave the test stuck in a modal loop.
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ++shown;
    dialog.EndModal(wxID_CANCEL);
  });
  wxMenu* view = m_input.OpenMenu(frame, L"View");
  ASSERT_NE(view, nullptr);
  const vdtest::ShownItem_t find = RealInput_t::ReadItem(*view, vd::ToWindowId(MapWindow_t::kFindPlacesCommand));
  EXPECT_EQ(find.label, L"&Find Places...\tCtrl+F");
  EXPECT_FALSE(find.enabled);
  m_input.CloseMenu(*view);
  window.SetFocus();
  // The stroke must reach the map. Sent while the focus was elsewhere, it could open nothing for
  // the wrong reason and the test would still pass.
  vdtest::PumpUntil([&] { return wxWindow::FindFocus() == &window; });
  m_input.Stroke('f', wxMOD_CONTROL);
  // There is no event to wait for when nothing is expected, so the dialog gets a fixed half second
  // in which to appear.
  vdtest::PumpFor(500);
  EXPECT_EQ(shown, 0) << "Ctrl+F opened the find dialog with nothing to search";
  // The action was not used up. It refers to a local counter, so it must be gone before this
  // function returns.
  vdwx::ForgetModalDialogActions();
}

// A picture file of one colour.
void WritePicture(const std::filesystem::path& path, int width, int height, const wxColour& colour) {
  // Registered only if absent, since this helper runs several times in one process. wxImage takes
  // ownership of the handler.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
  ASSERT_TRUE(image.SaveFile(wxString(path.wstring()), wxBITMAP_TYPE_PNG));
}

// Builds a product whose own folder and attribution folder are both the picture folder, so the
// file names in its entries are relative to that one place.
prodkit::ProductFile PictureProduct(std::uint32_t key, const std::string& name, const std::filesystem::path& pictures,
                                    const std::vector<prodkit::Attribution>& entries) {
  prodkit::ProductFile file;
  // The family is the upper half of the key: 0x00310001 gives 0x0031.
  file.family.id = static_cast<std::uint16_t>(key >> 16);
  file.product.key = key;
  file.product.name = name;
  file.product.folder = pictures.string();
  file.product.attributionFolder = pictures.string();
  file.product.attributions = entries;
  return file;
}

TEST_F(RealInputCommands, AboutFromTheHelpMenuIsFollowedByTheProductsPicturesOneAfterTheOther) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const std::filesystem::path dir = vdtest::MakeTempDir("slides");
  WritePicture(dir / "alpha-red.png", 40, 30, *wxRED);
  WritePicture(dir / "alpha-blue.png", 50, 20, *wxBLUE);
  WritePicture(dir / "bravo-green.png", 30, 30, *wxGREEN);
  const auto picture = [](const char* file) { return prodkit::Attribution{true, file, 0x0F, 1.0f}; };
  const prodkit::Attribution text{false, "Alpha data", 0x0F, 0.0f};
  // The slides in id order and each product's own order; texts, missing
  // files and files outside the product's folder are left out.
  mpltest::InstallProducts(dir, {PictureProduct(0x00310001, "Bravo Marine", dir,
                                                {picture("missing.png"), picture("bravo-green.png"),
                                                 picture("../slides-outside.png")}),
                                 PictureProduct(0x00300001, "Alpha Topo", dir,
                                                {picture("alpha-red.png"), text, picture("alpha-blue.png")}),
                                 PictureProduct(0x00320001, "Charlie Plain", dir, {text})});
  // This file really exists where "../slides-outside.png" leads, so it can only be left out for
  // lying outside the folder. Were it shown, it would add a black 10 by 10 slide.
  WritePicture(dir.parent_path() / "slides-outside.png", 10, 10, *wxBLACK);
  vd::MainFrame_t& frame = Start();
  frame.Raise();
  vdapptest::SettleFrame();
  vdtest::PumpUntil([&] { return frame.IsActive(); });

  std::vector<std::string> shown;  // the dialogs in order
  struct Seen_t {
    std::wstring product;
    wxColour middle;
    wxSize size;
  };
  std::vector<Seen_t> slides;
  // Notes the slide on show by product name, size and the colour of its middle pixel, for example
  // (20, 15) in a 40 by 30 picture. One pixel is enough because each picture has a single colour.
  const auto look = [&](wxDialog& d) {
    auto& picture = dynamic_cast<wxStaticBitmap&>(*d.FindWindow(vd::SlideShow_t::kPicture));
    const wxImage image = picture.GetBitmap().ConvertToImage();
    const wxPoint middle(image.GetWidth() / 2, image.GetHeight() / 2);
    slides.push_back({d.FindWindow(vd::SlideShow_t::kProductName)->GetLabel().ToStdWstring(),
                      image.IsOk() ? wxColour(image.GetRed(middle.x, middle.y), image.GetGreen(middle.x, middle.y),
                                              image.GetBlue(middle.x, middle.y))
                                   : wxColour(),
                      image.GetSize()});
  };
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    shown.push_back(dynamic_cast<vd::AboutDialog_t*>(&d) != nullptr ? "about" : "other");
    // Titled for the window lists, with still no caption bar drawn.
    EXPECT_EQ(d.GetTitle(), "About Vardentis");
    EXPECT_FALSE(d.HasFlag(wxCAPTION));
    vdwx::ClickButton(d, wxID_OK);
  });
  // Actions are used in the order they were registered: the one above takes the About dialog, this
  // one the dialog that follows it.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    shown.push_back(dynamic_cast<vd::SlideShow_t*>(&d) != nullptr ? "slides" : "other");
    ASSERT_TRUE(d.IsShown());
    EXPECT_EQ(d.GetTitle(), "Map Products");
    // Next goes on; after the last picture the show ends by itself.
    for (int i = 0; i < 3 && d.IsModal(); ++i) {
      look(d);
      vdwx::ClickButton(d, vd::SlideShow_t::kNext);
    }
    EXPECT_FALSE(d.IsModal()) << "the show goes on after its last picture";
    // Closes a show that failed to end, so that the test can go on and report it.
    if (d.IsModal()) d.EndModal(wxID_CANCEL);
  });
  wxMenu* help = m_input.OpenMenu(frame, L"Help");
  ASSERT_NE(help, nullptr);
  m_input.ChooseItem(*help, vd::ToWindowId(vd::cmd::kAppAbout));
  vdtest::PumpUntil([&] { return shown.size() == 2; });
  vdwx::ForgetModalDialogActions();
  EXPECT_EQ(shown, (std::vector<std::string>{"about", "slides"}));
  // Fatal on a mismatch, because the loop below indexes three slides.
  ASSERT_EQ(slides.size(), 3u);
  // Alpha comes first although Bravo was installed before it, since 0x00300001 is below
  // 0x00310001. Alpha gives two pictures and Bravo one; Charlie has only a text and gives none.
  const Seen_t expected[] = {{L"Alpha Topo", *wxRED, {40, 30}},
                             {L"Alpha Topo", *wxBLUE, {50, 20}},
                             {L"Bravo Marine", *wxGREEN, {30, 30}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slides[i].product, expected[i].product);
    EXPECT_EQ(slides[i].middle, expected[i].middle);
    EXPECT_EQ(slides[i].size, expected[i].size);
  }
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
}

// Runs the show directly, without menus or synthesized input, so it needs no XTEST check.
TEST_F(RealInputCommands, TheSlideShowGoesOnByItselfEndsOrStartsAgainAndWithoutPicturesShowsNothing) {
  const std::filesystem::path dir = vdtest::MakeTempDir("slides-timed");
  WritePicture(dir / "one.png", 20, 20, *wxRED);
  WritePicture(dir / "two.png", 20, 20, *wxBLUE);
  const auto picture = [](const char* file) { return prodkit::Attribution{true, file, 0x0F, 1.0f}; };
  mpltest::InstallProducts(dir, {PictureProduct(0x00300001, "Alpha Topo", dir, {picture("one.png"), picture("two.png")})});
  Start();
  {
    // Each picture stays its time, and the last one ends the show.
    vd::SlideShow_t show(true, nullptr);
    ASSERT_EQ(show.GetSlideCount(), 2u);
    std::vector<std::size_t> seen;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      seen.push_back(show.GetCurrentSlide());
      // Nothing is clicked here: only the show's own timer can leave slide 0. The two extra
      // seconds allow for a slow machine.
      vdtest::PumpUntil([&] { return show.GetCurrentSlide() != 0; }, vd::SlideShow_t::kSlideMilliseconds + 2000);
      seen.push_back(show.GetCurrentSlide());
      vdtest::PumpUntil([&] { return !d.IsModal(); }, vd::SlideShow_t::kSlideMilliseconds + 2000);
    });
    // A show that runs out by itself returns wxID_OK, while one that is cancelled or has no
    // pictures returns wxID_CANCEL.
    EXPECT_EQ(show.RunShow(), wxID_OK);
    vdwx::ForgetModalDialogActions();
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));
  }
  {
    // A show that does not end by itself starts again after the last.
    vd::SlideShow_t show(false, nullptr);
    std::vector<std::size_t> seen;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      // With two slides the clicks lead from 0 to 1, back to 0 and on to 1 again. The index is
      // noted before each click, which gives 0, 1, 0.
      for (int i = 0; i < 3; ++i) {
        seen.push_back(show.GetCurrentSlide());
        vdwx::ClickButton(d, vd::SlideShow_t::kNext);
      }
      EXPECT_TRUE(d.IsModal());
      vdwx::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(show.RunShow(), wxID_CANCEL);
    vdwx::ForgetModalDialogActions();
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 0}));
  }
  // Without pictures: nothing shows. The program ends first: installing
  // products builds the product directory anew under its map window.
  Stop();
  // This product is given no attributions, so the show has no slide to build.
  vdapptest::InstallProducts({{0x00330001, "Delta"}});
  int shown = 0;
  vdwx::WhenModalDialogShows([&](wxDialog&) { ++shown; });
  vd::SlideShow_t empty(true, nullptr);
  EXPECT_EQ(empty.RunShow(), wxID_CANCEL);
  vdwx::ForgetModalDialogActions();
  EXPECT_EQ(shown, 0);
}

}  // namespace
