#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "afx/AFX_AnchoredCtrl.h"

namespace {

// Resizing the parent's client area from 300x200 to 420x260 (growth 120 and
// 60, halves of the centre line 150 -> 210 and 100 -> 130).
struct Case_t {
  int hmode, vmode;
  afx::Rect_t expected;
};

}  // namespace

TEST(AnchoredCtrl, ResizingTheParentMovesAndStretchesTheControlAsItsModesSay) {
  const Case_t cases[] = {
      {0, 0, {40, 50, 121, 81}},    // keeps left and top
      {1, 1, {160, 110, 241, 141}}, // keeps right and bottom
      {2, 2, {40, 50, 241, 141}},   // stretches both ways
      {0, 1, {40, 110, 121, 141}},
      {2, 0, {40, 50, 241, 81}},
      // Centred: half of 81 is 40 and half of 31 is 15 (truncated).
      {3, 3, {170, 115, 250, 145}},
      {1, 3, {160, 115, 241, 145}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "modes " << c.hmode << "/" << c.vmode);
    wxDialog parent(nullptr, wxID_ANY, "Anchors", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    parent.SetClientSize(300, 200);
    new wxButton(&parent, 1201, "Find", wxPoint(40, 50), wxSize(81, 31));
    // A second child, so wx does not stretch a sole child over the dialog.
    new wxStaticText(&parent, 1203, "Name", wxPoint(5, 5), wxSize(30, 20));
    afx::AnchoredCtrl_t<wxButton> button;
    button.Initialize(&parent, 1201, c.hmode, c.vmode, afx::Rect_t{0, 0, 300, 200});
    EXPECT_EQ(button.GetParentWindow(), &parent);
    parent.Bind(wxEVT_SIZE, [&button, &parent](wxSizeEvent& e) {
      const wxSize client = parent.GetClientSize();
      button.Reposition(afx::Size_t{client.GetWidth(), client.GetHeight()});
      e.Skip();
    });
    parent.SetClientSize(420, 260);
    ASSERT_EQ(parent.GetClientSize(), wxSize(420, 260));
    EXPECT_EQ(afx::GetWindowRect(*button.Get()), c.expected);
  }
}

TEST(AnchoredCtrl, AMissingItemOrTheWrongKindOfControlIsRefused) {
  wxDialog parent(nullptr, wxID_ANY, "Anchors");
  new wxStaticText(&parent, 1202, "Label", wxPoint(5, 5), wxSize(50, 20));
  afx::AnchoredCtrl_t<wxButton> missing;
  EXPECT_THROW(missing.Initialize(&parent, 1299, 0, 0, afx::Rect_t{0, 0, 100, 100}), afx::BadControlInitialization_t);
  afx::AnchoredCtrl_t<wxButton> wrongKind;
  EXPECT_THROW(wrongKind.Initialize(&parent, 1202, 0, 0, afx::Rect_t{0, 0, 100, 100}), afx::BadControlInitialization_t);
  EXPECT_THROW(wrongKind.Reposition(afx::Size_t{100, 100}), glo::Assert_t);
}
