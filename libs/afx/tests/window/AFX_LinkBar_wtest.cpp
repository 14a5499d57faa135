/*
 * Puts the link bar on a real dialog and checks when Open is enabled, browsing, stretching, and
 * its layout under a language pack. The bar tests share a fixture that registers the icons, makes
 * a placeholder panel and creates the bar on it. Links pass through Exchange, which fills the
 * controls when its flag is false and reads them back when it is true. The test's bar overrides
 * the file dialog and the opening, so a click shows only in the test's fields. The template test
 * builds each window twice, before and after a pack is set, and compares the control rectangles.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "afx/AFX_LinkBarDialog.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "win/WIN_CustomResource.h"

namespace {

// Plain 16 x 16 icons for 4135 and 4136.
void RegisterLinkBarIcons() {
  // Static, because the entries hold bare pointers into this buffer and must stay good for the
  // rest of the run.
  static std::vector<std::uint8_t> png;
  static win::CustomResourceEntry_t entries[2] = {{4135, L"ICON", nullptr, 0}, {4136, L"ICON", nullptr, 0}};
  // A filled buffer means an earlier fixture has registered the icons; encoding again would
  // replace the bytes the entries point to.
  if (!png.empty()) return;
  gdi::DibSection_t icon(16, 16);
  icon.Fill(0xFF2060C0u);
  png = gdi::EncodeImage(icon, gdi::ContainerFormat_t::kPng);
  for (auto& e : entries) {
    e.data = png.data();
    e.size = png.size();
  }
  win::RegisterCustomResources(entries, 2);
}

// A bar whose file dialog and opening are the test's.
class TestBar_t : public afx::LinkBarDialog_t {
 public:
  using afx::LinkBarDialog_t::LinkBarDialog_t;
  std::wstring filterSeen;
  std::wstring chosen = L"/home/user/harbour.pdf";
  int opened = 0;

 protected:
  std::wstring RunBrowseDialog(const std::wstring& filter) override {
    filterSeen = filter;
    return chosen;
  }
  // Counts the request and launches nothing, so a click that was turned down shows as an unchanged
  // count.
  void OpenCurrentLink() override { ++opened; }
};

struct LinkBarFixture_t {
  wxDialog dialog{nullptr, wxID_ANY, "Waypoint", wxDefaultPosition, wxSize(600, 300)};
  TestBar_t* bar;
  LinkBarFixture_t() {
    RegisterLinkBarIcons();
    // Create is given this panel's id below, so the panel has to stand on the dialog first.
    new wxPanel(&dialog, 1500, wxPoint(10, 100), wxSize(400, 50));
    bar = new TestBar_t(&dialog);
    bar->Create(1500);
  }
  wxComboBox& Combo() { return *static_cast<wxComboBox*>(bar->FindWindow(afx::LinkBarDialog_t::kIdCombo)); }
  bool OpenEnabled() { return bar->FindWindow(afx::LinkBarDialog_t::kIdOpen)->IsEnabled(); }
  // The event goes straight to the button's handler, past GTK, so it is processed even while the
  // button is disabled.
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(bar->FindWindow(id));
    bar->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  void Pump() {
    // Several rounds, since a handler run in one may queue events for the next; true makes a
    // nested Yield return quietly.
    for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  }
};

}  // namespace

TEST(LinkBar, OpenIsEnabledExactlyWhenTheComboHasText) {
  LinkBarFixture_t f;
  std::vector<std::wstring> links;
  f.bar->Exchange(afx::DataExchange_t(f.bar, false), links);
  EXPECT_FALSE(f.OpenEnabled());
  links = {L"https://example.org   "};
  f.bar->Exchange(afx::DataExchange_t(f.bar, false), links);
  EXPECT_TRUE(f.OpenEnabled());
  EXPECT_EQ(f.bar->GetOpenToolTip(), L"Open Link https://example.org");
  EXPECT_EQ(f.bar->FindWindow(afx::LinkBarDialog_t::kIdOpen)->GetToolTipText(), "Open Link https://example.org");
  f.Combo().SetValue("   ");  // blanks count
  f.Pump();
  EXPECT_TRUE(f.OpenEnabled());
  f.Click(afx::LinkBarDialog_t::kIdOpen);
  EXPECT_EQ(f.bar->opened, 1);
  f.Combo().SetValue("");
  f.Pump();
  EXPECT_FALSE(f.OpenEnabled());
  // The click reaches the disabled button's handler all the same, so a count still at 1 shows that
  // the bar itself turns it down.
  f.Click(afx::LinkBarDialog_t::kIdOpen);
  EXPECT_EQ(f.bar->opened, 1);
}

TEST(LinkBar, BrowsePutsTheChosenFileIn) {
  LinkBarFixture_t f;
  std::vector<std::wstring> links{L"a"};
  f.bar->Exchange(afx::DataExchange_t(f.bar, false), links);
  f.Click(afx::LinkBarDialog_t::kIdBrowse);
  EXPECT_EQ(f.bar->filterSeen, L"All Files (*.*)|*.*||");
  // Reading back replaces the old content: the list held "a" and now holds the chosen path alone.
  f.bar->Exchange(afx::DataExchange_t(f.bar, true), links);
  EXPECT_EQ(links, (std::vector<std::wstring>{L"/home/user/harbour.pdf"}));
  EXPECT_TRUE(f.bar->GetCombo().IsModified());
}

TEST(LinkBar, WideningStretchesTheGroupAndComboAndMovesTheButtons) {
  LinkBarFixture_t f;
  auto rect = [&f](int id) { return f.bar->FindWindow(id)->GetRect(); };
  // Taken by value before the resize, so the 100 pixels are measured against the bar's own first
  // layout.
  const wxRect group = rect(4111), combo = rect(4108), open = rect(4110), browse = rect(4109), label = rect(4112);
  f.bar->SetSize(f.bar->GetSize().GetWidth() + 100, f.bar->GetSize().GetHeight());
  f.Pump();
  EXPECT_EQ(rect(4111).GetWidth(), group.GetWidth() + 100);
  EXPECT_EQ(rect(4108).GetWidth(), combo.GetWidth() + 100);
  EXPECT_EQ(rect(4110).GetX(), open.GetX() + 100);
  EXPECT_EQ(rect(4109).GetX(), browse.GetX() + 100);
  EXPECT_EQ(rect(4112), label);
}

#include <fstream>
#include <sstream>

#include "AFX_TemplateFiles.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_TextWindow.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"

namespace {


// The rectangles of the controls, as the code builds them or a pack's
// template does.
template <class MakeWindow>
std::vector<wxRect> ControlRects(MakeWindow make, const std::vector<int>& ids) {
  // The window is deleted when the call ends, so the next one built on the same host does not meet
  // its controls.
  std::unique_ptr<wxWindow> window(make());
  std::vector<wxRect> rects;
  for (int id : ids) {
    wxWindow* control = window->FindWindow(id);
    // A control that is not found gives an empty rectangle, which keeps the results in step with
    // the ids.
    rects.push_back(control != nullptr ? control->GetRect() : wxRect());
  }
  return rects;
}

}  // namespace

TEST(Templates, ThePacksTemplatesPlaceTheControlsAsTheCodeDoes) {
  RegisterLinkBarIcons();
  wxDialog host(nullptr, wxID_ANY, "Host");
  const std::vector<int> barIds{4111, 4112, 4108, 4110, 4109}, textIds{4113, 1};
  auto bar = [&host] { return new afx::LinkBarDialog_t(&host); };
  auto text = [] { return new afx::TextWindow_t(glo::Optional_t<std::wstring>(), nullptr); };
  // Both windows must be measured before the pack is set, as later ones are built with it.
  const auto builtBar = ControlRects(bar, barIds);
  const auto builtText = ControlRects(text, textIds);
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "4133\tLink %1$@ \u00f6ffnen\n4140\t<Neuer Link>\n"},
                                       {"dialogs/4134.xrc", afxtest::ReadDialogTemplateFile(4134)},
                                       {"dialogs/4137.xrc", afxtest::ReadDialogTemplateFile(4137)}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  EXPECT_EQ(ControlRects(bar, barIds), builtBar);
  EXPECT_EQ(ControlRects(text, textIds), builtText);
  // The resource module is shared by the whole process; without this reset later tests would run
  // with the German pack.
  win::SetResourceModule(nullptr);
}
