#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_ImageSelector.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageList.h"
#include "support/RealInput.h"

namespace {

// 30 images of one colour each, the colour i * step for image i.
void AddImages(gdi::ImageList_t& images, int side, std::uint32_t step) {
  for (std::uint32_t i = 0; i < 30; ++i) {
    gdi::DibSection_t image(side, side);
    image.Fill(0xFF000000u | (i * step));
    images.Add(image);
  }
}

// Marine (images 0 to 19) and Land (20 to 29).
std::vector<afx::ImageSelectorGroupDesc_t> MarineAndLand() {
  std::vector<afx::ImageSelectorGroupDesc_t> groups(2);
  groups[0].title = L"Marine";
  groups[1].title = L"Land";
  for (int i = 0; i < 30; ++i) (i < 20 ? groups[0] : groups[1]).images.push_back({i, 0});
  return groups;
}

struct SelectorFixture_t {
  wxDialog dialog{nullptr, wxID_ANY, "Symbol", wxPoint(40, 40), wxSize(500, 400)};
  gdi::ImageList_t images{24, 24};
  afx::ImageSelector_t* selector = new afx::ImageSelector_t;
  afx::ImageViewer_t* viewer = new afx::ImageViewer_t;
  int changes = 0;
  SelectorFixture_t() {
    AddImages(images, 24, 8);
    new wxPanel(&dialog, 2100, wxPoint(20, 20), wxSize(60, 30));
    new wxPanel(&dialog, 2101, wxPoint(20, 80), wxSize(60, 30));
    selector->InitializeWithGroups(&dialog, 2100, &images, MarineAndLand());
    viewer->Initialize(&dialog, 2101, &images);
    dialog.Bind(afx::EVT_IMAGE_CHANGED, [this](wxCommandEvent&) { ++changes; });
    dialog.Show();
    Pump();
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  }
  void Send(wxWindow* to, wxEventType type, const wxPoint& at) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(at);
    mouse.SetEventObject(to);
    to->ProcessWindowEvent(mouse);
  }
  void Focus(wxEventType type) {
    wxFocusEvent focus(type, selector->GetId());
    focus.SetEventObject(selector);
    selector->ProcessWindowEvent(focus);
  }
};

}  // namespace

TEST(ImageSelectorWindow, FitsTheImageAndOpensBelowOnAClick) {
  SelectorFixture_t f;
  const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, f.selector);
  EXPECT_EQ(f.viewer->GetSize(), wxSize(28, 28));
  EXPECT_EQ(f.selector->GetSize(), wxSize(24 + 9 + bar, 29));
  f.Send(f.selector, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  f.Pump();
  ASSERT_TRUE(f.selector->GetDropDown()->IsOpen());
  const wxRect box = f.selector->GetScreenRect();
  const wxRect popup = f.selector->GetDropDown()->GetPopup()->GetScreenRect();
  EXPECT_EQ(popup.GetLeft(), box.GetLeft());
  EXPECT_EQ(popup.GetTop(), box.GetBottom() + 1);
  EXPECT_EQ(popup.GetWidth(), 240 + bar);
  f.Send(f.selector, wxEVT_LEFT_UP, wxPoint(5, 5));
}

TEST(ImageSelectorWindow, AClickOutsideOrAFocusLossTakesTheKeyboardPositionOnce) {
  SelectorFixture_t f;
  f.selector->SetImageIndex({3, 0});
  f.Focus(wxEVT_SET_FOCUS);
  f.selector->HandleKey(afx::kVkRight);  // opens
  EXPECT_TRUE(f.selector->HandleKey(afx::kVkRight));
  EXPECT_EQ(f.selector->GetImage(), 4);
  f.Pump();
  EXPECT_EQ(f.changes, 0);  // live, not yet told
  afx::ImageSelectorDropDown_t* dropDown = f.selector->GetDropDown();
  f.Send(dropDown, wxEVT_LEFT_DOWN, dropDown->ScreenToClient(wxPoint(1200, 1000)));
  f.Pump();
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_EQ(f.changes, 1);
  f.selector->HandleKey(afx::kVkGridDown);  // opens again
  f.selector->HandleKey(afx::kVkGridDown);
  EXPECT_EQ(f.selector->GetImage(), 12);
  f.Focus(wxEVT_KILL_FOCUS);
  f.Pump();
  EXPECT_EQ(f.changes, 2);
  f.Focus(wxEVT_KILL_FOCUS);
  f.Pump();
  EXPECT_EQ(f.changes, 2);  // no change, no message
}

#include <wx/dcmemory.h>

#include "afx/AFX_Image.h"
#include "afx/AFX_Marquee.h"

namespace {

// A window's side of the rubber band: a 60 x 40 grey back buffer.
struct BandWindow_t : afx::MarqueeHost_t {
  afx::MarqueeOverlay_t overlay{[](const wxRect&) {}};
  gdi::DibSection_t back{60, 40};
  BandWindow_t() { back.Fill(0xFF404040u); }
  afx::MarqueeOverlay_t& GetOverlay() override { return overlay; }
  wxSize GetMarqueeClientSize() const override { return {60, 40}; }
  wxImage Paint() {
    wxBitmap target(60, 40, 24);
    {
      wxMemoryDC dc(target);
      afx::DrawWithOverlay(dc, back, overlay);
    }
    return target.ConvertToImage();
  }
};

}  // namespace

TEST(MarqueeWindow, ThePaintShowsTheBackBufferWithTheFigureInverted) {
  BandWindow_t window;
  {
    afx::Marquee_t marquee({10, 10}, window, 2, true);
    marquee.Draw();
    marquee.cornerX = 30;
    marquee.cornerY = 20;
    marquee.Draw();
    const wxImage shown = window.Paint();
    EXPECT_EQ(shown.GetRed(9, 9), 0xBF);   // on the frame: inverted
    EXPECT_EQ(shown.GetRed(15, 15), 0x40);  // inside: the back buffer
  }
  EXPECT_EQ(window.Paint().GetRed(9, 9), 0x40);  // gone with the marquee
}


namespace {

// A modal dialog, as the program's waypoint dialog is, with a selector of
// 16 x 16 images, Marine and Land, at the placeholder's place. The test runs
// while the dialog is up.
struct ModalSelector_t {
  wxDialog dialog{nullptr, wxID_ANY, "Symbol", wxDefaultPosition, wxSize(500, 300)};
  gdi::ImageList_t images{16, 16};
  afx::ImageSelector_t* selector = new afx::ImageSelector_t;
  int changes = 0;
  explicit ModalSelector_t(const wxPoint& at) {
    AddImages(images, 16, 8);
    new wxPanel(&dialog, 2100, at, wxSize(72, 26));
    // A second child: a dialog's only child fills it.
    new wxPanel(&dialog, 2101, wxPoint(10, 10), wxSize(60, 20));
    selector->InitializeWithGroups(&dialog, 2100, &images, MarineAndLand());
    dialog.Bind(afx::EVT_IMAGE_CHANGED, [this](wxCommandEvent&) { ++changes; });
  }
  // Runs the test in the shown dialog, brought to the front and given the
  // keyboard as a window manager gives it a new dialog; then closes it.
  // Answers how the dialog ended.
  int Run(const wxPoint& dialogAt, const std::function<void(vdtest::RealInput_t&)>& test) {
    vdwx::WhenModalDialogShows([&](wxDialog& shown) {
      shown.Move(dialogAt);
      shown.Raise();
      vdtest::PumpFor(200);
      vdtest::RealInput_t input;
      if (input.IsReady()) test(input);
      if (shown.IsModal()) shown.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
  }
  afx::ImageSelectorDropDown_t& DropDown() { return *selector->GetDropDown(); }
  wxWindow& Popup() { return *DropDown().GetPopup(); }
  // A click on the drop button, as the user opens the grid.
  void ClickButton(vdtest::RealInput_t& input) {
    const wxSize size = selector->GetClientSize();
    input.Click(*selector, wxPoint(size.x - 6, size.y / 2));
  }
};

bool IsDark(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 110;
}

}  // namespace

TEST(ImageSelectorRealInput, TheArrowShowsWholeTheGridOpensOnTopAndAClickOutsideClosesItWithTheKeyboardsChoice) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  ModalSelector_t f(wxPoint(300, 10));
  f.selector->SetImageIndex({3, 0});
  f.Run(wxPoint(20, 20), [&](vdtest::RealInput_t& input) {
    // The arrow as the X server shows it: dark pixels in the button (the
    // scroll bar's width at the right), centred in it and clear of the
    // control's edge.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, f.selector);
    const wxImage box = input.GrabClient(*f.selector);
    ASSERT_TRUE(box.IsOk());
    int left = box.GetWidth(), right = -1;
    for (int y = 0; y < box.GetHeight(); ++y)
      for (int x = box.GetWidth() - 1 - bar; x < box.GetWidth(); ++x)
        if (IsDark(box, x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "no arrow in the drop button";
    EXPECT_LE(right, box.GetWidth() - 3) << "the arrow runs to the control's edge";
    EXPECT_NEAR((left + right) / 2.0, box.GetWidth() - 1 - bar / 2.0, 2.0);

    f.ClickButton(input);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return f.DropDown().IsOpen(); }, 2000));
    vdtest::PumpFor(100);
    const wxRect owner = f.selector->GetScreenRect();
    const wxRect popup = f.Popup().GetScreenRect();
    EXPECT_EQ(popup.GetTopLeft(), wxPoint(owner.GetLeft(), owner.GetBottom() + 1));
    // On top of the dialog: the screen shows the first group's title band
    // where the drop-down lies, not the dialog under it.
    const wxImage grid = input.GrabClient(f.DropDown());
    ASSERT_TRUE(grid.IsOk());
    const wxColour caption = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION);
    EXPECT_EQ(wxColour(grid.GetRed(2, 2), grid.GetGreen(2, 2), grid.GetBlue(2, 2)), caption);

    // The keyboard moves the choice from image 3 to 4, live.
    input.Stroke(WXK_RIGHT);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return f.selector->GetImage() == 4; }, 2000));
    EXPECT_EQ(f.changes, 0);

    // A click outside takes the keyboard's choice and tells it once.
    input.Click(f.dialog, wxPoint(150, 250));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !f.DropDown().IsOpen(); }, 2000)) << "a click outside closes it";
    vdtest::PumpFor(50);
    EXPECT_EQ(f.selector->GetImage(), 4);
    EXPECT_EQ(f.changes, 1);
  });
}

TEST(ImageSelectorRealInput, WithoutRoomBelowTheGridOpensAboveAndInsideTheScreen) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  // The selector near the screen's bottom right corner.
  const wxRect screen = wxDisplay(0u).GetClientArea();
  ModalSelector_t f(wxPoint(470, 270));
  f.Run(wxPoint(screen.GetRight() + 1 - 500, screen.GetBottom() + 1 - 300), [&](vdtest::RealInput_t& input) {
    f.ClickButton(input);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return f.DropDown().IsOpen(); }, 2000));
    vdtest::PumpFor(100);
    const wxRect owner = f.selector->GetScreenRect();
    const wxRect popup = f.Popup().GetScreenRect();
    ASSERT_GT(owner.GetBottom() + popup.GetHeight(), screen.GetBottom()) << "the case needs a selector low on the screen";
    EXPECT_EQ(popup.GetBottom() + 1, owner.GetTop());
    EXPECT_EQ(popup.GetRight(), screen.GetRight());
    EXPECT_TRUE(screen.Contains(popup));
    const wxImage grid = input.GrabClient(f.DropDown());
    ASSERT_TRUE(grid.IsOk());
    EXPECT_EQ(wxColour(grid.GetRed(2, 2), grid.GetGreen(2, 2), grid.GetBlue(2, 2)),
              wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    input.Click(f.dialog, wxPoint(150, 100));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !f.DropDown().IsOpen(); }, 2000));
  });
}

TEST(ImageSelectorRealInput, AClickOnACellInAModalDialogChoosesItClosesTheGridAndLeavesTheDialogTheMouse) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  ModalSelector_t f(wxPoint(300, 10));
  f.selector->SetImageIndex({3, 0});
  auto* ok = new wxButton(&f.dialog, wxID_OK, "OK", wxPoint(380, 240));
  const int ended = f.Run(wxPoint(20, 20), [&](vdtest::RealInput_t& input) {
    f.ClickButton(input);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return f.DropDown().IsOpen(); }, 2000));
    vdtest::PumpFor(100);
    // Marine holds images 0 to 19, eight to a row: image 10 is the third of
    // its second row of images.
    const afx::ImageSelectorGroup_t& marine = f.selector->GetGrid().GetGroups().at(0);
    wxRect cell;
    for (const auto& [position, rect] : marine.GetCellRects())
      if (marine.GetItem(marine.CellOf(position)).image == 10) cell = rect;
    ASSERT_FALSE(cell.IsEmpty()) << "image 10 is not painted";
    const wxImage grid = input.GrabClient(f.DropDown());
    ASSERT_TRUE(grid.IsOk());
    EXPECT_EQ(grid.GetBlue(cell.GetLeft() + 10, cell.GetTop() + 10), 10 * 8) << "the screen shows image 10 there";

    input.Click(f.DropDown(), cell.GetPosition() + wxPoint(10, 10));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !f.DropDown().IsOpen(); }, 2000)) << "the chosen cell closes the grid";
    vdtest::PumpFor(100);
    EXPECT_EQ(f.selector->GetImage(), 10);
    EXPECT_EQ(f.changes, 1);

    // Opened again, a click on its own button closes it with no change.
    f.ClickButton(input);
    ASSERT_TRUE(vdtest::PumpUntil([&] { return f.DropDown().IsOpen(); }, 2000));
    vdtest::PumpFor(100);
    f.ClickButton(input);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !f.DropDown().IsOpen(); }, 2000)) << "its button closes it";
    vdtest::PumpFor(50);
    EXPECT_EQ(f.selector->GetImage(), 10);

    // The dialog has the mouse again: its OK button ends it.
    input.Click(*ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return !f.dialog.IsModal(); }, 2000)) << "a click on OK ends the dialog";
  });
  EXPECT_EQ(ended, wxID_OK);
  EXPECT_EQ(f.changes, 1);
}
