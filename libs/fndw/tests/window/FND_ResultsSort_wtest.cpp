// The found places' list as the user sorts it: a click on a column's
// heading, through the X server, sorts by that column; a second click on
// the same heading reverses the order, a click on another sorts ascending.
// Sorting by distance breaks ties by name, sorting by name or bearing
// breaks them by distance; until a heading is clicked the rows keep the
// order the search found them in. The heading sorted by shows GTK's sort
// arrow of its order, the others none.

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/dialog.h>

#include <set>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_WaypointResult.h"
#include "fnd/FND_NearestSearch.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "support/RealInput.h"
#include "win/WIN_RegKey.h"

// A named namespace: the window tests are compiled in unity batches.
namespace resultssort {

// A place due north of the reference, lat units away.
class Place_t : public fnd::WaypointResult_t {
 public:
  Place_t(const std::wstring& name, std::int32_t lat) : WaypointResult_t(Hit(name, lat), nullptr) {}
  int GetListImageIndex() const override { return 1; }

 private:
  static fnd::NearestWaypointHit_t Hit(const std::wstring& name, std::int32_t lat) {
    fnd::NearestWaypointHit_t hit;
    hit.name = name;
    hit.position = geo::Position_t(lat, 1000);
    return hit;
  }
};

class ResultsSortWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
    m_dialog = new wxDialog(nullptr, wxID_ANY, "Find", wxPoint(0, 0), wxSize(420, 300));
    m_list = new fnd::ResultsListCtrl_t(m_dialog, 6255, win::RegKey_t(fnd::Registry_t::Instance().GetKey(), L"SortTest"),
                                        true, false, true);
    m_list->SetSize(10, 10, 400, 260);
    // A dialog's only child would fill it.
    new wxWindow(m_dialog, wxID_ANY, wxPoint(0, 280), wxSize(10, 10));
    m_dialog->Show();
    m_dialog->Raise();
    vdtest::PumpFor(300);
  }
  void TearDown() override {
    if (m_dialog != nullptr) m_dialog->Destroy();
    vdtest::PumpFor(50);
  }

  // The rows as result indexes, top to bottom.
  std::vector<int> Order() const {
    std::vector<int> rows;
    for (std::size_t r = 0; r < m_list->GetRowCount(); ++r) rows.push_back(m_list->GetRow(r).index);
    return rows;
  }
  // The user clicks the heading of the column, where GTK shows it.
  void ClickHeading(fnd::ResultsListCtrl_t::Column_t column) {
    wxDataViewColumn* heading = nullptr;
    for (unsigned i = 0; i < m_list->GetColumnCount(); ++i)
      if (m_list->GetColumn(i)->GetModelColumn() == static_cast<unsigned>(column)) heading = m_list->GetColumn(i);
    ASSERT_NE(heading, nullptr);
    const wxRect rect = vdtest::RealInput_t::GetHeadingRect(*heading);
    ASSERT_FALSE(rect.IsEmpty()) << "no heading shown for column " << column;
    m_input.MoveTo(wxPoint(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2));
    m_input.Click();
    vdtest::PumpFor(100);
  }

  // The arrow each heading shows, by model column, as GTK keeps it: 0
  // none, 1 ascending, 2 descending.
  std::vector<int> Arrows() const {
    std::vector<int> arrows(m_list->GetColumnCount(), -1);
    for (unsigned i = 0; i < m_list->GetColumnCount(); ++i)
      arrows.at(m_list->GetColumn(i)->GetModelColumn()) = vdtest::RealInput_t::GetHeadingArrow(*m_list->GetColumn(i));
    return arrows;
  }

  vdtest::RealInput_t m_input;
  wxDialog* m_dialog = nullptr;
  fnd::ResultsListCtrl_t* m_list = nullptr;
};

TEST_F(ResultsSortWindow, AHeadingClickSortsByItsColumnAgainReversesAndTiesGoByNameOrDistance) {
  // All due north of the reference, so their bearings are the same: ALPHA
  // far (0), BRAVO near (1), ALPHA as near (2), CHARLIE farthest (3).
  const geo::Position_t reference(0, 1000);
  Place_t farAlpha(L"ALPHA", 200), bravo(L"BRAVO", 100), nearAlpha(L"ALPHA", 100), charlie(L"CHARLIE", 300);
  const std::vector<const fnd::ResultIntf_t*> found{&farAlpha, &bravo, &nearAlpha, &charlie};
  for (std::size_t i = 0; i < found.size(); ++i) m_list->AddResult(*found[i], static_cast<int>(i), reference, false);
  vdtest::PumpFor(100);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3})) << "in the order found";

  // Nearest first; BRAVO and the near ALPHA are as far: by name.
  ClickHeading(fnd::ResultsListCtrl_t::kDistanceColumn);
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0, 3}));
  EXPECT_EQ(Arrows(), (std::vector<int>{0, 1, 0}));
  ClickHeading(fnd::ResultsListCtrl_t::kDistanceColumn);
  EXPECT_EQ(Order(), (std::vector<int>{3, 0, 1, 2})) << "farthest first";
  EXPECT_EQ(Arrows(), (std::vector<int>{0, 2, 0}));

  // By name; the two ALPHAs by distance.
  ClickHeading(fnd::ResultsListCtrl_t::kNameColumn);
  EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1, 3}));
  EXPECT_EQ(Arrows(), (std::vector<int>{1, 0, 0}));
  ClickHeading(fnd::ResultsListCtrl_t::kNameColumn);
  EXPECT_EQ(Order(), (std::vector<int>{3, 1, 0, 2}));
  EXPECT_EQ(Arrows(), (std::vector<int>{2, 0, 0}));

  // One bearing for all: by distance, nearest first (BRAVO and the near
  // ALPHA tie on both).
  ClickHeading(fnd::ResultsListCtrl_t::kBearingColumn);
  EXPECT_EQ(Arrows(), (std::vector<int>{0, 0, 1}));
  const std::vector<int> byBearing = Order();
  ASSERT_EQ(byBearing.size(), 4u);
  EXPECT_EQ(std::set<int>(byBearing.begin(), byBearing.begin() + 2), (std::set<int>{1, 2}));
  EXPECT_EQ(byBearing[2], 0);
  EXPECT_EQ(byBearing[3], 3);

  // The program's own sort (a new nearest search sorts by distance) shows
  // its arrow too.
  m_list->SortBy(fnd::ResultsListCtrl_t::kDistanceColumn, true);
  vdtest::PumpFor(50);
  EXPECT_EQ(Arrows(), (std::vector<int>{0, 1, 0}));
  m_list->SortBy(fnd::ResultsListCtrl_t::kNameColumn, false);
  vdtest::PumpFor(50);
  EXPECT_EQ(Arrows(), (std::vector<int>{2, 0, 0}));
  // Rows found later keep it.
  Place_t delta(L"DELTA", 400);
  m_list->AddResult(delta, 4, reference, false);
  vdtest::PumpFor(50);
  EXPECT_EQ(Arrows(), (std::vector<int>{2, 0, 0}));
}

}  // namespace resultssort
