// The layout check reads a list's columns as GTK shows them: a column just
// widened to its texts is read only once GTK has laid the list out again.

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/dialog.h>

#include "AFX_LayoutCheck.h"
#include "support/RealInput.h"

namespace {

// A column widened after the list was shown reads its old width until GTK
// lays the list out again; a wait that asked only for a width above 0 read
// it at once and judged the texts against the old width.
TEST(LayoutCheck, AColumnWidenedAfterTheListShowedIsReadOnceGtkShowsItsNewWidth) {
  wxDialog dialog(nullptr, wxID_ANY, "Columns", wxDefaultPosition, wxSize(500, 300));
  auto* list = new wxDataViewListCtrl(&dialog, wxID_ANY, wxPoint(0, 0), wxSize(480, 260));
  wxDataViewColumn* narrow = list->AppendTextColumn("Position", wxDATAVIEW_CELL_INERT, 60);
  list->AppendTextColumn("Name", wxDATAVIEW_CELL_INERT, 80);
  wxVector<wxVariant> row;
  row.push_back(wxVariant("N23 54.375 E14 27.480"));
  row.push_back(wxVariant("A"));
  list->AppendItem(row);
  dialog.Show();
  vdwx::SettleLayout();
  vdwx::LayoutCheck_t::WaitUntilColumnsAreLaidOut(*list);
  ASSERT_EQ(narrow->GetWidth(), 60);

  for (const int wider : {150, 220}) {
    SCOPED_TRACE(wider);
    narrow->SetWidth(wider);
    EXPECT_EQ(vdtest::RealInput_t::GetColumnSetWidth(*narrow), wider);
    // Nothing has run since: GTK still shows the old width.
    ASSERT_LT(narrow->GetWidth(), wider);
    vdwx::LayoutCheck_t::WaitUntilColumnsAreLaidOut(*list);
    EXPECT_EQ(narrow->GetWidth(), wider);
  }
  dialog.Hide();
}

}  // namespace
