/*
 * Runs the check box, question dialog, radio group, text and menu helpers, combo arrow, theme and
 * wheel classes against real wx windows. The check box test keeps its state under a registry key
 * named after the running test, and compares the stored byte with the box at each stage. The modal
 * tests register a callback before DoModal, because DoModal blocks until that callback ends the
 * dialog. The language pack test builds the same dialog twice, from code and from a template, and
 * compares the two layouts; it swaps a shared resource module and has to put it back.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_TemplateFiles.h"
#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_Button.h"
#include "afx/AFX_GenericQueryDialog.h"
#include "afx/AFX_Wheel.h"
#include "afx/AFX_WindowUtils.h"
#include "afx/AFX_XpTheme.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_RegKey.h"

namespace {

// The key's name comes from the running test, so two calls within one test give the same key. It
// has to be called from inside a test, as current_test_info() is null elsewhere. The narrow name
// is widened character by character, which suits the ASCII names of tests.
win::RegKey_t ButtonOwnerKey() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return win::RegKey_t(win::GetCompanyKey(),
                       L"AfxButtonTests\\" + std::wstring(test->name(), test->name() + std::strlen(test->name())));
}

// The starting value 0xEE is neither 0 nor 1, so a byte that was not filled in cannot pass for a
// stored state.
std::uint8_t StoredByte(const win::RegKey_t& key, const wchar_t* name) {
  std::uint8_t byte = 0xEE;
  key.GetValue(name, win::kRegBinary, &byte, 1);
  return byte;
}

}  // namespace

// The constructor reads the stored byte, Initialize carries the state to the box, and the state is
// written again when either the box or the member goes. Both orders of destruction are tried, each
// followed by a look at the stored byte.
TEST(CheckBox, StartsFromTheStoredStateAndStoresItsStateWhenItGoes) {
  const win::RegKey_t key = ButtonOwnerKey();
  const std::uint8_t two = 2;
  key.SetValue(L"ShowAll", win::kRegBinary, &two, 1);
  wxDialog dialog(nullptr, wxID_ANY, "Check");
  auto* box = new wxCheckBox(&dialog, 1010, "Show all");
  {
    afx::CheckBox_t check(key, L"ShowAll");
    EXPECT_EQ(StoredByte(key, L"ShowAll"), 1);  // 02 reads as checked and is written back as 01
    check.Initialize(&dialog, 1010);
    EXPECT_TRUE(box->GetValue());
    EXPECT_TRUE(check.IsChecked());
    box->SetValue(false);
    box->Destroy();  // the window goes first: its state is stored then
    // Read while `check` is still alive, so the 0 can only come from the box's destruction:
    // Destroy deletes a child window at once.
    EXPECT_EQ(StoredByte(key, L"ShowAll"), 0);
  }
  auto* again = new wxCheckBox(&dialog, 1011, "Show all");
  {
    afx::CheckBox_t check(key, L"ShowAll");
    check.Initialize(&dialog, 1011);
    EXPECT_FALSE(again->GetValue());
    again->SetValue(true);
  }  // the member goes first: the box is still there and its state is stored
  EXPECT_EQ(StoredByte(key, L"ShowAll"), 1);
  // A value that is not there counts as unchecked, and the constructor alone stores 0: `fresh` is
  // never tied to a window and still exists at the next line.
  afx::CheckBox_t fresh(ButtonOwnerKey(), L"Missing");
  EXPECT_EQ(StoredByte(ButtonOwnerKey(), L"Missing"), 0);
}

// A button's id is itself the result of DoModal, while Escape and the close box both give 2. Every
// case gets a new dialog.
TEST(QueryDialog, EachButtonEndsTheDialogWithItsIdAndEscapeCancels) {
  const struct {
    int button;  // 0: Escape, -1: the window's close box
    int result;
  } cases[] = {{6, 6}, {4115, 4115}, {7, 7}, {4116, 4116}, {0, 2}, {-1, 2}};
  for (const auto& c : cases) {
    afx::GenericQueryDialog_t dialog(L"Delete the waypoint \"Harbour\"?", L"Delete");
    vdwx::WhenModalDialogShows([c](wxDialog& d) {
      EXPECT_EQ(d.GetTitle(), "Delete");
      EXPECT_EQ(d.FindWindow(afx::GenericQueryDialog_t::kIdQuestion)->GetLabel(), "Delete the waypoint \"Harbour\"?");
      if (c.button == -1) {
        d.Close();
        return;
      }
      if (c.button != 0) {
        vdwx::ClickButton(d, c.button);
        return;
      }
      // The key event is handed directly to the dialog's handler, so this case needs neither
      // keyboard focus nor a real key stroke.
      wxKeyEvent escape(wxEVT_CHAR_HOOK);
      escape.m_keyCode = WXK_ESCAPE;
      escape.SetEventObject(&d);
      d.GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
  }
}

// A group runs from one wxRB_GROUP button up to the next, so 2001 to 2003 belong together and 2010
// starts another.
TEST(RadioGroup, TheCheckedButtonOfTheGroupIsFound) {
  wxDialog dialog(nullptr, wxID_ANY, "Radio");
  auto* first = new wxRadioButton(&dialog, 2001, "Feet", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  new wxRadioButton(&dialog, 2002, "Metres");
  auto* third = new wxRadioButton(&dialog, 2003, "Fathoms");
  new wxRadioButton(&dialog, 2010, "Other group", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  first->SetValue(true);
  EXPECT_EQ(afx::GetCheckedRadioButton(&dialog, 2001), 2001);
  third->SetValue(true);
  EXPECT_EQ(afx::GetCheckedRadioButton(&dialog, 2001), 2003);
  // The id may name a button inside the group too: starting from 2002 still finds 2003. An id
  // without a control, as 2999 below, raises an assertion.
  EXPECT_EQ(afx::GetCheckedRadioButton(&dialog, 2002), 2003);
  EXPECT_THROW(afx::GetCheckedRadioButton(&dialog, 2999), glo::Assert_t);
}

TEST(WindowUtils, MenusSeparateOnlyAfterEntries) {
  wxMenu menu;
  // On an empty menu the call adds nothing, so a menu cannot begin with a separator; after one
  // entry the same call brings the count to 2.
  afx::AppendMenuSeparator(menu);
  EXPECT_EQ(menu.GetMenuItemCount(), 0u);
  // The ampersand has to survive as a plain character instead of marking a shortcut, and each
  // doubled quote becomes a single one, so the label reads R&D "Lab".
  menu.Append(1, wxString(afx::EscapeMenuText(L"R&D \"\"Lab\"\"")));
  afx::AppendMenuSeparator(menu);
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
  EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), "R&D \"Lab\"");
}

// A label in a box as high as it is given lines: one line high it takes the
// width of its text; higher, it wraps there and needs only its widest word
// across, unless its wrapped lines overflow the box.
TEST(WindowUtils, ALabelWidensToItsTextOnOneLineAndToItsWidestWordWhereItWraps) {
  wxDialog host(nullptr, wxID_ANY, "host");
  wxStaticText probe(&host, wxID_ANY, "Ag");
  // Heights and widths are measured with the host's own font, so the cases hold whatever font the
  // desktop uses.
  const int line = probe.GetTextExtent("Ag").GetHeight();
  const wxString sentence = "Look for updates of the other software parts of the unit";
  const int full = probe.GetTextExtent(sentence).GetWidth();
  const int word = probe.GetTextExtent("Supercalifragilistic").GetWidth();
  probe.Hide();
  struct Case_t {
    const char* what;
    wxString text;
    int width, lines;
    // Zero stands for the whole text on one line; its width is then taken from the label's best
    // size.
    int widest;  // how wide the label comes to be
  };
  const Case_t cases[] = {
      {"one line: the whole text", sentence, full / 2, 1, 0},
      {"three lines, the text in two: unchanged", sentence, full * 3 / 5, 3, full * 3 / 5},
      {"two lines, the text in four: the whole text", sentence, full / 4, 2, 0},
      {"a word wider than the box: the word", "a Supercalifragilistic b", word / 2, 3, word},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // wxST_NO_AUTORESIZE keeps the given size instead of fitting the label to its text. The label
    // is a local, so it leaves the host before the next case adds its own.
    wxStaticText label(&host, wxID_ANY, c.text, wxPoint(0, 0), wxSize(c.width, c.lines * line + 2), wxST_NO_AUTORESIZE);
    const int expected = c.widest > 0 ? c.widest : label.GetBestSize().GetWidth();
    // The result is the growth in pixels, not the new width, and it is never negative. At three
    // fifths of the full width the text wraps into two lines, fits the three-line box and gives 0;
    // at a quarter it overflows two lines and the growth reaches the full text.
    EXPECT_EQ(afx::WidenForTexts(host), std::max(0, expected - c.width));
    EXPECT_EQ(label.GetSize().GetWidth(), std::max(c.width, expected));
  }
}

TEST(OemBitmap, TheArrowIsDrawnCentredOrCroppedNeverScaled) {
  const afx::OemBitmap_t arrow(afx::OemBitmap_t::kCombo);
  EXPECT_THROW(afx::OemBitmap_t(1), glo::Assert_t);
  const wxSize size = arrow.GetBitmap().GetSize();
  // Draws the arrow on a white 40x40 bitmap and counts the dark pixels, checking on the way that
  // each one lies inside the rectangle.
  auto darkPixels = [&](const wxRect& rect) {
    wxBitmap target(40, 40, 24);
    {
      // The inner block ends the device context before the bitmap is converted, because a bitmap
      // should not be read while it is still selected into one.
      wxMemoryDC dc(target);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      arrow.Draw(dc, rect);
    }
    const wxImage image = target.ConvertToImage();
    int dark = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (image.GetRed(x, y) < 128) {
          ++dark;
          EXPECT_TRUE(rect.Contains(x, y)) << x << "," << y;
        }
      }
    }
    return dark;
  };
  // The rows of the triangle hold 7, 5, 3 and 1 pixels, 16 in all. Stretching it to 30x30 would
  // darken far more, so this count shows that the arrow keeps its size.
  const int whole = darkPixels(wxRect(5, 5, 30, 30));
  EXPECT_EQ(whole, 7 + 5 + 3 + 1);  // the whole triangle
  // Only two pixels high and four narrower than the bitmap, so part of the arrow must be cut off.
  EXPECT_LT(darkPixels(wxRect(10, 10, size.GetWidth() - 4, 2)), whole);
  EXPECT_NO_THROW(afx::GetDefaultGuiFont());
}

TEST(XpTheme, ThemedPartsAreDrawnForTheKnownClasses) {
  EXPECT_TRUE(afx::XpTheme_t::IsActive());
  wxDialog dialog(nullptr, wxID_ANY, "Theme");
  wxBitmap target(60, 30, 24);
  wxMemoryDC dc(target);
  afx::XpTheme_t combo(&dialog, L"Combobox");
  EXPECT_TRUE(combo.IsOpen());
  EXPECT_TRUE(combo.DrawBackground(dc, afx::XpTheme_t::kPartComboDropButton, afx::XpTheme_t::kStatePressed,
                                   wxRect(0, 0, 20, 20)));
  afx::XpTheme_t edit(&dialog, L"Edit");
  EXPECT_TRUE(edit.DrawBackground(dc, afx::XpTheme_t::kPartEdit, afx::XpTheme_t::kStateNormal, wxRect(0, 0, 60, 30)));
  // An open theme class still refuses a part it does not draw, by returning false; a class it does
  // not know, as below, is simply not open.
  EXPECT_FALSE(edit.DrawBackground(dc, 7, afx::XpTheme_t::kStateNormal, wxRect(0, 0, 60, 30)));
  afx::XpTheme_t unknown(&dialog, L"Trackbar");
  EXPECT_FALSE(unknown.IsOpen());
}

namespace {

// Rows 20 high, 5 a page.
class WheelWindow_t : public afx::WheelSupportWindow_t {
 public:
  WheelWindow_t(wxWindow* parent, long style) : afx::WheelSupportWindow_t(parent, wxID_ANY, {0, 0}, {100, 100}, style) {
    // Position 0 with a thumb of 5 in a range of 40 leaves the window room to scroll vertically.
    SetScrollbar(wxVERTICAL, 0, 5, 40);
  }
  int GetVertLineSize() const override { return 1; }
  int GetVertPageSize() const override { return 5; }
  // Nothing moves here: the requested steps are added up, so the totals carry over from one turn
  // to the next. With a line size of 1, `scrolled` counts lines.
  bool ScrollBy(int dx, int dy, const wxPoint&) override {
    scrolled += dy;
    scrolledX += dx;
    return true;
  }
  // A delta of 120 makes one notch, worth three lines; a negative rotation scrolls down and counts
  // as positive.
  void Turn(int rotation, bool shift = false) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_shiftDown = shift;
    wheel.SetEventObject(this);
    ProcessWindowEvent(wheel);
  }
  int scrolled = 0, scrolledX = 0;
};

}  // namespace

TEST(WheelSupportWindow, AWheelTurnScrollsByLinesAndShiftLeavesItAlone) {
  wxDialog dialog(nullptr, wxID_ANY, "Wheel");
  auto* window = new WheelWindow_t(&dialog, wxVSCROLL);
  window->Turn(-120);
  EXPECT_EQ(window->scrolled, 3);
  // Two notches up would be six lines, but the total goes from 3 to -2, a step of five: one turn
  // moves no further than the page size.
  window->Turn(240);
  EXPECT_EQ(window->scrolled, -2);
  window->Turn(-120, true);
  EXPECT_EQ(window->scrolled, -2);
}

TEST(QueryDialog, TheTemplateOfALanguagePackPlacesTheControlsAsTheCodeDoes) {
  const int controls[] = {afx::GenericQueryDialog_t::kIdQuestion, 6, 4115, 7, 4116};
  // The layout built by the code is recorded first, since once the pack is set the dialog comes
  // from its template.
  std::vector<wxRect> built;
  wxSize builtSize;
  {
    afx::GenericQueryDialog_t dialog(L"Replace?", L"Query");
    builtSize = dialog.GetClientSize();
    for (int id : controls) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  const auto folder = vdtest::MakeTempDir("pack");
  // The pack is a zip archive in spite of its name. Its version text has to be there beside the
  // strings, and the template is the one kept for dialog 4140.
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "4000\tTag\n"},
                                       {"dialogs/4140.xrc", afxtest::ReadDialogTemplateFile(4140)}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    afx::GenericQueryDialog_t dialog(L"Replace?", L"Query");
    EXPECT_EQ(dialog.GetClientSize(), builtSize);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
      ASSERT_NE(dialog.FindWindow(controls[i]), nullptr) << controls[i];
      EXPECT_EQ(dialog.FindWindow(controls[i])->GetRect(), built[i]) << controls[i];
    }
    vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, 4115); });
    EXPECT_EQ(dialog.DoModal(), 4115);
  }
  // The module would outlast this test and shape later dialogs, so it is reset, after the block
  // above has destroyed the dialog built from it.
  win::SetResourceModule(nullptr);
}
