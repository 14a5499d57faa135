/*
 * Runs property sheets, modal and modeless, and checks activation, applying and cancelling, page
 * sizes, and how controls and hosts stretch. Pages are made as children of the sheet's book and
 * then added to the sheet. DoModal returns only when the sheet ends, so a modal test hands its
 * steps to WhenModalDialogShows first, and those steps must also close the sheet. The pages count
 * the calls they get, and the tests compare the counts during the run or after it.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "AFX_WindowHarness.h"
#include "afx/AFX_PropertySheet.h"
#include "support/RealInput.h"

namespace {

class Page_t : public afx::ResizablePropertyPage_t {
 public:
  Page_t(wxWindow* book, unsigned templateId, wxWindow* notify)
      : afx::ResizablePropertyPage_t(book, templateId, notify) {
    new wxButton(this, 5, "Apply", wxPoint(10, 10), wxSize(60, 25));
    new wxButton(this, 6, "Help", wxPoint(80, 10), wxSize(60, 25));
    // Only Apply is registered, with 2 for its width, the value that makes a control stretch with
    // its page in the last test; Help is not registered.
    AddControl(5u, 2, 0);
  }
  int cancels = 0;
  void OnCancel() override { ++cancels; }
};

}  // namespace

TEST(PropertySheet, EachActivationPostsOnceAndCancelReachesEveryPage) {
  afx::PropertySheet_t sheet(nullptr, "Preferences", 0);
  wxWindow notify(&sheet, wxID_ANY);
  std::vector<unsigned> activated;
  notify.Bind(afx::EVT_PAGE_ACTIVATED, [&](wxCommandEvent& e) {
    // The event carries the page itself, so its template id tells which page was activated.
    activated.push_back(static_cast<afx::PropertyPage_t*>(e.GetEventObject())->GetTemplateId());
  });
  auto* a = new Page_t(&sheet.GetBook(), 110, &notify);
  auto* b = new Page_t(&sheet.GetBook(), 120, &notify);
  sheet.AddPage(a, "Units");
  sheet.AddPage(b, "Display");
  // Pages are found by template id and answered with their index; an unknown id gives -1.
  EXPECT_EQ(sheet.FindPage(120), 1);
  EXPECT_EQ(sheet.FindPage(999), -1);
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    auto& s = static_cast<afx::PropertySheet_t&>(d);
    s.GetBook().SetSelection(1);
    s.GetBook().SetSelection(0);
    s.CancelAllPages();
    wxTheApp->CallAfter([&s] { s.EndModal(wxID_CANCEL); });
  });
  sheet.DoModal();
  // Activations are posted, not sent, so those still in the queue when the sheet closed are
  // delivered before the list is compared.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(activated, (std::vector<unsigned>{110, 120, 110}));
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(a->cancels, 1);
  EXPECT_EQ(b->cancels, 1);
}

// A page laid out from a template, as the programs' pages are: its client
// size set to the template's, a control inside with the template's margins.
class TemplatePage_t : public afx::PropertyPage_t {
 public:
  TemplatePage_t(wxWindow* book, unsigned templateId, const wxSize& client, const wxRect& control)
      : afx::PropertyPage_t(book, templateId) {
    // Size and control are given directly and no template is read; the id only identifies the
    // page.
    SetClientSize(client);
    new wxButton(this, 7, "List", control.GetPosition(), control.GetSize());
  }
};

// The sheet is as large as its largest page's template, so the page's
// right and bottom margins show as the template has them; a page whose
// control stands near its right edge loses no margin there.
TEST(PropertySheet, TheLargestPageShowsWithItsTemplatesMargins) {
  // The first page leaves 658 - 14 - 630 = 14 pixels at the right and 386 - 14 - 302 = 70 at the
  // bottom, so a sheet that is too small would cut into these.
  const struct {
    const char* name;
    wxSize client;
    wxRect control;
  } pages[] = {
      {"list and buttons", {658, 386}, {14, 14, 630, 302}},
      {"control at the top left", {500, 300}, {10, 10, 200, 30}},
      {"wide margins", {600, 420}, {40, 60, 480, 200}},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    afx::PropertySheet_t sheet(nullptr, "Preferences", 0);
    // Smaller than each tested page in both directions, and first in the book, so the sheet must
    // take its size from a page that is not yet shown.
    auto* small = new TemplatePage_t(&sheet.GetBook(), 1, {300, 200}, {10, 10, 100, 30});
    auto* large = new TemplatePage_t(&sheet.GetBook(), 2, p.client, p.control);
    sheet.AddPage(small, "Small");
    sheet.AddPage(large, "Large");
    wxSize shown;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto& s = static_cast<afx::PropertySheet_t&>(d);
      s.GetBook().SetSelection(1);
      vdtest::PumpFor(100);
      // Read while the sheet is still open, once the selected page has had time to be laid out.
      shown = large->GetClientSize();
      s.EndModal(wxID_CANCEL);
    });
    sheet.DoModal();
    EXPECT_GE(shown.GetWidth(), p.client.GetWidth());
    EXPECT_GE(shown.GetHeight(), p.client.GetHeight());
  }
}

TEST(PropertySheet, AStartPageBeyondThePagesFailsTheCheck) {
  // The start page is given before any page is added, so it can be checked only in DoModal; with
  // one page the only valid index is 0.
  afx::PropertySheet_t sheet(nullptr, "Preferences", 2);
  sheet.AddPage(new afx::PropertyPage_t(&sheet.GetBook(), 1), "Only");
  EXPECT_THROW(sheet.DoModal(), glo::Assert_t);
}

TEST(ModelessPropertySheet, ASmallPlaceholderGrowsTheHostAndPushesLowerControlsDown) {
  wxDialog host(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(300, 200));
  new wxStaticText(&host, 40, "", wxPoint(10, 10), wxSize(20, 10));
  auto* below = new wxButton(&host, 41, "Below", wxPoint(10, 100), wxSize(80, 25));
  auto* sheet = new afx::ModelessPropertySheet_t;
  // Taken before the sheet is created, since that call makes the host grow.
  const wxSize hostBefore = host.GetSize();
  sheet->CreateOnPlaceholder(&host, 40, 1);
  EXPECT_FALSE(host.FindWindow(40)->IsShown());
  const wxRect placed = sheet->GetRect();
  EXPECT_EQ(placed.GetPosition(), wxPoint(10, 10));
  EXPECT_GE(placed.GetWidth(), 20);
  // The placeholder is 10 high, so a sheet of height 60 would mean a growth of 50: Below would
  // move from 100 to 150 and the host would become 50 higher.
  const int growth = placed.GetHeight() - 10;
  EXPECT_GT(growth, 0);
  EXPECT_EQ(below->GetPosition(), wxPoint(10, 100 + growth));
  EXPECT_EQ(host.GetSize().GetHeight(), hostBefore.GetHeight() + growth);
  EXPECT_EQ(sheet->FindPage(5), -1);
}

TEST(ModelessPropertySheet, TheSheetStretchesWithItsHost) {
  wxDialog host(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(600, 500));
  new wxStaticText(&host, 40, "", wxPoint(10, 10), wxSize(400, 300));
  new wxStaticText(&host, 42, "other", wxPoint(10, 400), wxSize(80, 20));
  auto* sheet = new afx::ModelessPropertySheet_t;
  sheet->CreateOnPlaceholder(&host, 40, 2);
  const wxSize client = host.GetClientSize();
  const wxRect before = sheet->GetRect();
  // The sheet grows by the difference from the client size the host had before: 50 wider and 30
  // higher, with its corner in place.
  sheet->Layout({client.GetWidth() + 50, client.GetHeight() + 30});
  EXPECT_EQ(sheet->GetRect(), wxRect(before.GetX(), before.GetY(), before.GetWidth() + 50, before.GetHeight() + 30));
}

namespace {

// A page that counts its OnOK calls and refuses to be left while told to.
class CheckedPage_t : public afx::PropertyPage_t {
 public:
  CheckedPage_t(wxWindow* book, unsigned templateId) : afx::PropertyPage_t(book, templateId) {}
  bool OnKillActive() override { return !refuse; }
  void OnOK() override {
    ++oks;
    // Clears the page's mark, so a later Apply or OK passes it over until it is modified again.
    SetModified(false);
  }
  bool refuse = false;
  int oks = 0;
};

}  // namespace

TEST(PropertySheet, OkAppliesEveryModifiedPageAfterTheActivePagesCheck) {
  afx::PropertySheet_t sheet(nullptr, "Preferences", 0);
  auto* a = new CheckedPage_t(&sheet.GetBook(), 110);
  auto* b = new CheckedPage_t(&sheet.GetBook(), 120);
  auto* c = new CheckedPage_t(&sheet.GetBook(), 130);
  sheet.AddPage(a, "Units");
  sheet.AddPage(b, "Display");
  sheet.AddPage(c, "Time");
  int result = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    wxWindow* apply = d.FindWindow(wxID_APPLY);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->IsEnabled());
    // Marked before the switch to page 1: the mark must last while another page is active.
    a->SetModified();
    sheet.GetBook().SetSelection(1);
    b->SetModified();
    EXPECT_TRUE(apply->IsEnabled());
    // The active page refuses: nothing is applied and the sheet stays.
    b->refuse = true;
    vdwx::ClickButton(d, wxID_OK);
    // Page a would not refuse, yet it is not applied either: the active page is asked before any
    // page's OnOK runs.
    EXPECT_EQ(a->oks + b->oks, 0);
    EXPECT_TRUE(d.IsModal());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    b->refuse = false;
    vdwx::ClickButton(d, wxID_APPLY);
    EXPECT_EQ(a->oks, 1);
    EXPECT_EQ(b->oks, 1);
    EXPECT_EQ(c->oks, 0);  // not modified
    EXPECT_FALSE(apply->IsEnabled());
    // This page was never selected; the mark alone makes OK apply it. Page a lost its mark at
    // Apply, so its count stays at 1.
    c->SetModified();
    vdwx::ClickButton(d, wxID_OK);
  });
  result = sheet.DoModal();
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(a->oks, 1);
  EXPECT_EQ(c->oks, 1);
}

// A page made narrower and lower than its controls' margins (a list pane
// collapsed to its button): the controls that stretch with it come to no
// size, never a negative one, which GTK refuses with a critical warning
// and leaves the control at its old size.
TEST(ResizablePropertyPage, APageSmallerThanItsControlsMarginsLeavesThemEmptyNotNegative) {
  wxFrame frame(nullptr, wxID_ANY, "Pane", wxDefaultPosition, wxSize(400, 300));
  auto* page = new afx::ResizablePropertyPage_t(&frame, 110);
  page->SetSize(0, 0, 300, 200);
  auto* list = new wxStaticText(page, 7, "rows", wxPoint(10, 40), wxSize(280, 150));
  // The margins come from the sizes at this point: a 280 x 150 control on a 300 x 200 page leaves
  // 20 in width and 50 in height.
  page->AddControl(7u, 2, 2);
  const struct {
    int width, height;
    wxSize expected;
  } cases[] = {{300, 200, {280, 150}}, {150, 120, {130, 70}}, {12, 200, {0, 150}}, {300, 30, {280, 0}}, {5, 5, {0, 0}}};
  // Each size is the page's less those margins, and at least 0: 150 x 120 gives 130 x 70, while a
  // width of 12 would give -8 and becomes 0. After the 12 wide page the 300 wide one gives 280
  // again, so an empty control does not lose its margins.
  for (const auto& c : cases) {
    // wxWindow has a Layout of its own, so the cast picks the one that takes a size.
    static_cast<afx::ResizableWndBase_t&>(*page).Layout({c.width, c.height});
    EXPECT_EQ(list->GetSize(), c.expected) << c.width << " x " << c.height;
  }
}
