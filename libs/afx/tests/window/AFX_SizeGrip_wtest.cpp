/*
 * Checks that a size grip sits in the lower right corner of its parent's client area, again after
 * a resize and Reposition, and that a missing parent raises an assertion.
 */
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_SizeGrip.h"

TEST(SizeGrip, SitsInTheParentsCornerAndFollowsIt) {
  wxDialog dialog(nullptr, wxID_ANY, "Grip", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dialog.SetClientSize(300, 200);
  auto* grip = new afx::SizeGrip_t;
  grip->Create(&dialog);
  const int side = afx::SizeGrip_t::GetGripSide();
  ASSERT_GT(side, 0);
  // A side of 16, for example, gives {284, 184, 300, 200}.
  EXPECT_EQ(grip->GetGripRect(), (afx::Rect_t{300 - side, 200 - side, 300, 200}));

  dialog.SetClientSize(420, 260);
  grip->Reposition();
  EXPECT_EQ(grip->GetGripRect(), (afx::Rect_t{420 - side, 260 - side, 420, 260}));

  grip->Hide();
  EXPECT_FALSE(grip->IsShown());
  grip->Show();
  EXPECT_TRUE(grip->IsShown());
}

TEST(SizeGrip, NeedsAParent) {
  afx::SizeGrip_t grip;
  EXPECT_THROW(grip.Reposition(), glo::Assert_t);
  EXPECT_THROW(grip.Create(nullptr), glo::Assert_t);
}
