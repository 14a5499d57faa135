#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <vector>

#include "afx/AFX_ImageSelector.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageList.h"

namespace {

struct SelectorFixture_t {
  wxDialog dialog{nullptr, wxID_ANY, "Symbol", wxPoint(40, 40), wxSize(500, 400)};
  gdi::ImageList_t images{24, 24};
  afx::ImageSelector_t* selector = new afx::ImageSelector_t;
  afx::ImageViewer_t* viewer = new afx::ImageViewer_t;
  int changes = 0;
  SelectorFixture_t() {
    for (int i = 0; i < 30; ++i) {
      gdi::DibSection_t image(24, 24);
      image.Fill(0xFF000000u | static_cast<std::uint32_t>(i * 8));
      images.Add(image);
    }
    new wxPanel(&dialog, 2100, wxPoint(20, 20), wxSize(60, 30));
    new wxPanel(&dialog, 2101, wxPoint(20, 80), wxSize(60, 30));
    std::vector<afx::ImageSelectorGroupDesc_t> groups(2);
    groups[0].title = L"Marine";
    groups[1].title = L"Land";
    for (int i = 0; i < 30; ++i) (i < 20 ? groups[0] : groups[1]).images.push_back({i, 0});
    selector->InitializeWithGroups(&dialog, 2100, &images, groups);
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
