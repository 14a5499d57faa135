#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AFX_DateTimeTyping.h"
#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "support/RealInput.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_System.h"

namespace {

// GetValue succeeds only for a REG_BINARY of exactly the size asked for.
std::vector<std::uint8_t> ReadPosition(const win::RegKey_t& key) {
  std::vector<std::uint8_t> bytes(16);
  key.GetValue(L"Position", win::kRegBinary, bytes.data(), 16);
  EXPECT_THROW(key.GetValue(L"Position", win::kRegBinary, bytes.data(), 15), win::RegError_t);
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t v : {l, t, r, b}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  return bytes;
}

// A resizable dialog with one button anchored to the bottom-right corner.
class TestDialog_t : public afx::Dialog_t {
 public:
  explicit TestDialog_t(const win::RegKey_t& key)
      : afx::Dialog_t(100, key, L"Dialog", nullptr, "Test", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetClientSize(300, 200);
    new wxButton(this, 1, "OK", wxPoint(200, 160), wxSize(80, 30));
    new wxButton(this, 2, "Cancel", wxPoint(10, 160), wxSize(80, 30));
  }
  void OnInitDialog() override {
    afx::Dialog_t::OnInitDialog();
    AddControl(1u, 1, 1);
    SaveInitialSize();
    RestorePlacement();
  }
};

win::RegKey_t TestKey(const wchar_t* name) {
  return win::RegKey_t(win::GetCurrentUserKey(), std::wstring(L"Software\\Korvex\\Tests\\") + name);
}

}  // namespace

TEST(DialogPlacement, RestoresTheStoredRectangleAndWritesSixteenBytesOnClose) {
  const win::RegKey_t key = TestKey(L"Restore");
  const win::RegKey_t dialogKey(key, L"Dialog");
  const auto stored = Bytes(100, 120, 500, 420);
  dialogKey.SetValue(L"Position", win::kRegBinary, stored.data(), 16);

  TestDialog_t dialog(key);
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    const wxRect r = d.GetRect();
    EXPECT_EQ(afx::ToRect(r), (win::Rect_t{100, 120, 500, 420}));
    // The button kept its distances to the right and bottom edges.
    const wxSize client = d.GetClientSize();
    const wxRect button = d.FindWindow(1)->GetRect();
    EXPECT_EQ(client.GetWidth() - button.GetRight() - 1, 20);
    EXPECT_EQ(client.GetHeight() - button.GetBottom() - 1, 10);
    d.SetSize(150, 160, 420, 330);
    static_cast<afx::Dialog_t&>(d).SavePlacement();
    d.EndModal(wxID_OK);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_OK);
  EXPECT_EQ(ReadPosition(dialogKey), Bytes(150, 160, 570, 490));
}

TEST(DialogPlacement, WithoutAUsableValueTheCurrentRectangleIsStoredAtOnce) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> stored;
  } cases[] = {
      {"absent", {}},
      {"left equals right", Bytes(100, 100, 100, 300)},
      {"off every screen", Bytes(-5000, -5000, -4000, -4000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const win::RegKey_t key = TestKey(L"Unusable");
    key.DeleteKeyTree(L"Dialog");
    const win::RegKey_t dialogKey(key, L"Dialog");
    if (!c.stored.empty()) dialogKey.SetValue(L"Position", win::kRegBinary, c.stored.data(), 16);
    TestDialog_t dialog(key);
    win::Rect_t shown;
    vdwx::WhenModalDialogShows([&shown, &dialogKey](wxDialog& d) {
      shown = afx::ToRect(d.GetRect());
      std::vector<std::uint8_t> now = ReadPosition(dialogKey);
      EXPECT_EQ(now, Bytes(shown.left, shown.top, shown.right, shown.bottom));
      d.EndModal(wxID_CANCEL);
    });
    dialog.DoModal();
    EXPECT_NE(shown.right, shown.left);
  }
}

TEST(DialogPlacement, ASaveBeforeAnyRestoreWritesNothing) {
  const win::RegKey_t key = TestKey(L"NoRestore");
  key.DeleteKeyTree(L"Dialog");
  afx::Dialog_t dialog(7, key, L"Dialog", nullptr);
  dialog.SavePlacement();
  EXPECT_FALSE(win::RegKey_t(key, L"Dialog").HasValue(L"Position"));
}

TEST(DialogPlacement, AStoredRectangleSmallerThanTheMinimumGrowsToIt) {
  const win::RegKey_t key = TestKey(L"Minimum");
  const win::RegKey_t dialogKey(key, L"Dialog");
  const auto stored = Bytes(10, 20, 60, 70);
  dialogKey.SetValue(L"Position", win::kRegBinary, stored.data(), 16);
  TestDialog_t dialog(key);
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    const auto& minimum = static_cast<afx::Dialog_t&>(d).GetMinimumSize().Get();
    EXPECT_EQ(afx::ToRect(d.GetRect()), (win::Rect_t{10, 20, 10 + minimum.cx, 20 + minimum.cy}));
    d.EndModal(wxID_OK);
  });
  dialog.DoModal();
}

TEST(DialogPlacement, AStoredRectangleMostlyOffTheScreenReopensWhollyOnIt) {
  const win::RECT screen = win::GetVirtualScreenRect();
  const int width = screen.right - screen.left, height = screen.bottom - screen.top;
  const struct {
    const char* what;
    win::Rect_t stored;
  } cases[] = {
      {"past the far corner", {screen.right - 100, screen.bottom - 80, screen.right + 300, screen.bottom + 220}},
      {"before the near corner", {screen.left - 350, screen.top - 250, screen.left + 50, screen.top + 50}},
      {"larger than the screen", {screen.left + 40, screen.top + 30, screen.right + 200, screen.bottom + 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const win::RegKey_t key = TestKey(L"OffScreen");
    const win::RegKey_t dialogKey(key, L"Dialog");
    const auto stored = Bytes(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
    dialogKey.SetValue(L"Position", win::kRegBinary, stored.data(), 16);
    TestDialog_t dialog(key);
    wxRect shown;
    vdwx::WhenModalDialogShows([&shown](wxDialog& d) {
      shown = d.GetRect();
      d.EndModal(wxID_OK);
    });
    dialog.DoModal();
    EXPECT_GE(shown.GetLeft(), screen.left);
    EXPECT_GE(shown.GetTop(), screen.top);
    EXPECT_LE(shown.GetRight() + 1, screen.right);
    EXPECT_LE(shown.GetBottom() + 1, screen.bottom);
    EXPECT_EQ(shown.GetWidth(), std::min(c.stored.right - c.stored.left, width));
    EXPECT_EQ(shown.GetHeight(), std::min(c.stored.bottom - c.stored.top, height));
  }
}

namespace {

// A dialog whose first control is a check box whose click acts at once, a
// field, a push button of its own and OK, its default button; the control
// given the keyboard as it opens.
class KeysDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr int kBox = 10, kName = 11, kApply = 12;
  explicit KeysDialog_t(int focus) : afx::NoRegDialog_t(100, nullptr, "Keys") {
    SetClientSize(320, 160);
    auto* box = new wxCheckBox(this, kBox, "Autoname", wxPoint(10, 10));
    new wxTextCtrl(this, kName, "Weekend maps", wxPoint(10, 50), wxSize(200, -1));
    new wxButton(this, kApply, "Apply", wxPoint(10, 110), wxSize(80, 30));
    auto* ok = new wxButton(this, wxID_OK, "OK", wxPoint(120, 110), wxSize(80, 30));
    new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(220, 110), wxSize(80, 30));
    ok->SetDefault();
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ++ticks; });
    for (int id : {kApply, int(wxID_OK)})
      Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
    SetFirstFocus(FindWindow(focus));
  }
  int ticks = 0;
};

struct KeyCase_t {
  const char* name;
  int focus;
  // The button Return is to press (the id the dialog ends with).
  int pressed;
};
void PrintTo(const KeyCase_t& c, std::ostream* out) { *out << c.name; }

class DialogReturn : public ::testing::TestWithParam<KeyCase_t> {};

}  // namespace

// Return struck through the X server presses the default button from any
// control but a push button, which takes it itself: a check box does not
// tick (Space does), so a box whose click acts at once does not act on
// Return.
TEST_P(DialogReturn, PressesTheFocusedPushButtonOrElseTheDefaultOne) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const KeyCase_t& c = GetParam();
  KeysDialog_t dialog(c.focus);
  wxWindow* focus = nullptr;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    d.Raise();
    vdtest::PumpUntil([&] { return d.IsActive(); }, 2000);
    vdtest::PumpFor(150);
    focus = wxWindow::FindFocus();
    input.Stroke(WXK_RETURN);
    vdtest::PumpUntil([&] { return !d.IsModal(); }, 1500);
    if (d.IsModal()) d.EndModal(wxID_NONE);
  });
  EXPECT_EQ(dialog.DoModal(), c.pressed) << c.name;
  ASSERT_NE(focus, nullptr) << c.name;
  EXPECT_EQ(focus->GetId(), c.focus) << c.name << ": the keyboard opened elsewhere";
  EXPECT_EQ(dialog.ticks, 0) << c.name << ": Return ticked the box";
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogReturn,
                         ::testing::Values(KeyCase_t{"CheckBox", KeysDialog_t::kBox, wxID_OK},
                                           KeyCase_t{"Field", KeysDialog_t::kName, wxID_OK},
                                           KeyCase_t{"PushButton", KeysDialog_t::kApply, KeysDialog_t::kApply}),
                         [](const ::testing::TestParamInfo<KeyCase_t>& info) { return std::string(info.param.name); });

namespace {

// When a device search leaves a dialog with nothing to press: it ended
// before the dialog showed; it starts as the dialog opens; or it starts
// with the key already on its way, the toolkit given no time between.
enum class Search_t { kNothingFound, kStarting, kKeyOnItsWay };

// A device dialog's shape: Find Device, the list of units, what to send and
// Send, its default button, which has the keyboard as it opens. Nothing is
// found: the list, the boxes and Send are disabled, and while a search runs
// Find Device too, given back a moment later.
class SearchDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr int kFind = 20, kDevice = 21, kMaps = 22;
  SearchDialog_t(wxWindow* owner, Search_t search) : afx::NoRegDialog_t(100, owner, "Send To Device") {
    SetClientSize(320, 170);
    m_find = new wxButton(this, kFind, "Find Device", wxPoint(110, 10), wxSize(100, 30));
    m_controls.push_back(new wxComboBox(this, kDevice, "", wxPoint(10, 50), wxSize(300, -1)));
    m_controls.push_back(new wxCheckBox(this, kMaps, "Maps", wxPoint(10, 90)));
    auto* send = new wxButton(this, wxID_OK, "Send", wxPoint(120, 130), wxSize(80, 30));
    new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(220, 130), wxSize(80, 30));
    m_controls.push_back(send);
    send->SetDefault();
    for (int id : {kFind, int(wxID_OK)})
      Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
    m_searched.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_find->Enable(); });
    SetFirstFocus(send);
    if (search == Search_t::kStarting) {
      CallAfter([this] { StartSearch(); });
    } else if (search == Search_t::kNothingFound) {
      for (wxWindow* control : m_controls) control->Disable();
    }
  }
  // Everything but Cancel disabled; `meanwhile` runs before the toolkit
  // does again.
  void StartSearch(const std::function<void()>& meanwhile = {}) {
    m_find->Disable();
    for (wxWindow* control : m_controls) control->Disable();
    if (meanwhile) meanwhile();
    m_searched.StartOnce(300);
  }
  bool Searching() const { return !m_find->IsEnabled() || FindWindow(wxID_OK)->IsEnabled(); }

 private:
  wxButton* m_find = nullptr;
  std::vector<wxWindow*> m_controls;
  wxTimer m_searched;
};

struct SearchCase_t {
  Search_t search;
  afxtest::Focus_t focus;
  int key;
};
std::string SearchCaseName(const SearchCase_t& c) {
  const char* search = c.search == Search_t::kNothingFound ? "NothingFound"
                       : c.search == Search_t::kStarting   ? "SearchStarting"
                                                           : "KeyAsTheSearchStarts";
  return std::string(search) + (c.focus == afxtest::Focus_t::kOwner ? "KeyboardOnTheOwner" : "DialogActive") +
         (c.key == WXK_ESCAPE ? "Escape" : "Return");
}
void PrintTo(const SearchCase_t& c, std::ostream* out) { *out << SearchCaseName(c); }

std::vector<SearchCase_t> SearchCases() {
  std::vector<SearchCase_t> cases;
  for (Search_t search : {Search_t::kNothingFound, Search_t::kStarting, Search_t::kKeyOnItsWay})
    for (afxtest::Focus_t focus : {afxtest::Focus_t::kWindowManager, afxtest::Focus_t::kOwner})
      for (int key : {static_cast<int>(WXK_ESCAPE), static_cast<int>(WXK_RETURN)}) cases.push_back({search, focus, key});
  return cases;
}

class DialogKeysWithNothingToPress : public ::testing::TestWithParam<SearchCase_t> {};

}  // namespace

// The control that has the keyboard as the dialog opens is disabled, so GTK
// sends the keys nowhere; the dialog hands the keyboard to a control that
// can take it, also when it never becomes the active window (no window
// manager: the owner keeps the X focus and the toolkit's grab brings the
// keys to the dialog), and also for a key that comes before the toolkit has
// had a moment since. Escape then cancels, and Return, with Send disabled,
// presses the button that got the keyboard and nothing else.
TEST_P(DialogKeysWithNothingToPress, EscapeCancelsAndReturnPressesOnlyTheButtonWithTheKeyboard) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const SearchCase_t& c = GetParam();
  wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(200, 120));
  owner->Show();
  vdtest::PumpUntil([&] { return owner->IsShownOnScreen(); }, 2000);
  int result = wxID_NONE;
  {
    SearchDialog_t dialog(owner, c.search);
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      vdtest::PumpUntil([&] { return d.IsShownOnScreen(); }, 2000);
      EXPECT_TRUE(afxtest::HandFocus(d, *owner, c.focus)) << SearchCaseName(c);
      vdtest::PumpFor(150);
      if (c.search == Search_t::kKeyOnItsWay) {
        dialog.StartSearch([&] { input.PostStroke(c.key == WXK_ESCAPE ? 0xFF1B : 0xFF0D); });
      } else {
        vdtest::PumpUntil([&] { return !dialog.Searching(); }, 2000);
        vdtest::PumpFor(150);
        input.Stroke(c.key);
      }
      vdtest::PumpUntil([&] { return !d.IsModal(); }, 1500);
      if (d.IsModal()) d.EndModal(wxID_NONE);
    });
    result = dialog.DoModal();
  }
  owner->Destroy();
  if (c.key == WXK_ESCAPE) {
    EXPECT_EQ(result, wxID_CANCEL) << SearchCaseName(c) << " (" << wxID_NONE << ": the key reached nothing)";
  } else {
    // The keyboard's button is Find Device, or Cancel where the dialog gave
    // it the keyboard while the search held every other control.
    EXPECT_TRUE(result == SearchDialog_t::kFind || result == wxID_CANCEL)
        << SearchCaseName(c) << " ended with " << result << " (" << wxID_NONE << ": the key reached nothing)";
  }
}

INSTANTIATE_TEST_SUITE_P(Search, DialogKeysWithNothingToPress, ::testing::ValuesIn(SearchCases()),
                         [](const ::testing::TestParamInfo<SearchCase_t>& info) { return SearchCaseName(info.param); });
