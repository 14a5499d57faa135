/*
 * Checks the geometry and key movement of a grid of grouped images, then the selector logic that
 * works on it. Groups are stacked, each with a title in row 0 and its images below, eight to a
 * row, and a position names a group and a cell in it. In the selector tests, keys pass through
 * HandleKey to the grid and change the image at once. The notification is posted later, when the
 * change is committed or the focus leaves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx/AFX_DropDownEditCore.h"
#include "afx/AFX_ImageGrid.h"
#include "afx/AFX_ImageSelectorLogic.h"
#include "glo/GLO_Exception.h"

namespace {

// n images numbered from `first`, each named by string 5000 + image.
std::vector<gui::ImageIndex_t> Images(int first, int n) {
  std::vector<gui::ImageIndex_t> images;
  for (int i = 0; i < n; ++i) images.push_back({first + i, static_cast<unsigned>(5000 + first + i)});
  return images;
}

// Groups of the sizes, 24 x 24 images, titles 16 high.
afx::ImageGrid_t Grid(const std::vector<int>& sizes) {
  afx::ImageGrid_t grid(16);
  // Numbering runs on across groups, so an image number belongs to one group only: sizes 20 and 10
  // give 0 to 19 and 20 to 29.
  int first = 0;
  for (int n : sizes) {
    grid.AddGroup(L"Group", Images(first, n), 24, 24);
    first += n;
  }
  return grid;
}

afx::GridPosition_t At(int group, int row, int column) { return {group, {row, column}}; }

}  // namespace

TEST(ImageGrid, CellsRowsAndPositions) {
  const afx::ImageSelectorGroup_t group(L"Marine", Images(0, 20), 16, 24, 24);
  EXPECT_EQ(group.GetCellWidth(), 30);
  EXPECT_EQ(group.GetCellHeight(), 30);
  EXPECT_EQ(group.GetRows(), 4);  // title + 3
  // 19 = 2 * 8 + 3: the third image row, which is row 3 below the title, and column 3. Cell {3, 4}
  // would be image 20, which does not exist.
  EXPECT_EQ(group.CellOf(19), (afx::GridCell_t{3, 3}));
  EXPECT_EQ(group.PositionOf({3, 3}), 19);
  EXPECT_THROW(group.PositionOf({3, 4}), glo::Assert_t);
  EXPECT_THROW(group.CellOf(20), glo::Assert_t);
  EXPECT_THROW(group.FindImage(99), glo::Assert_t);
  EXPECT_FALSE(group.IsValidCell({0, 0}));
  EXPECT_EQ(group.GetTextId({1, 2}).Get(), 5002u);
}

TEST(ImageGrid, ShowsAtMostEightRowsAndABarWhenTheyDoNotFit) {
  const struct {
    std::vector<int> sizes;
    int rows;
    bool bar;
  } cases[] = {{{20, 10}, 7, false}, {{20, 10, 1}, 8, true}};
  // Titles count as rows: 20 and 10 images need 4 + 3 = 7. One more group with a single image adds
  // 2, and 9 rows no longer fit into 8.
  for (const auto& c : cases) {
    afx::ImageGrid_t grid = Grid(c.sizes);
    grid.Open(0);
    EXPECT_EQ(grid.GetPageRows(), c.rows);
    const wxSize size = grid.GetDropDownSize(15, 1);
    // The width is eight cells of 30 plus the 15 passed in, which is added even when no bar shows.
    // The height has the border of 1 twice, and Layout gets it without them.
    EXPECT_EQ(size, wxSize(240 + 15, 30 * c.rows + 2));
    grid.Layout(size.GetHeight() - 2);
    EXPECT_EQ(grid.GetPageRows(), c.rows);
    EXPECT_EQ(grid.IsScrollBarVisible(), c.bar);
  }
}

TEST(ImageGrid, HitsOnTitlesAndRightOfAPartialRow) {
  afx::ImageGrid_t grid = Grid({20, 10});
  grid.AddGroup(L"Empty", {}, 24, 24);
  grid.Open(0);
  grid.Layout(30 * 8);
  grid.LayoutGroups(255);
  EXPECT_EQ(grid.HitTest({100, 5}).Get(), At(0, 1, 0));      // group 0's title
  EXPECT_EQ(grid.HitTest({65, 35}).Get(), At(0, 1, 2));      // a cell
  // Row 3 of the first group holds only columns 0 to 3, so a point in column 6 gives the last
  // image.
  EXPECT_EQ(grid.HitTest({200, 95}).Get(), At(0, 3, 3));     // right of the partial last row
  EXPECT_EQ(grid.HitTest({10, 125}).Get(), At(1, 1, 0));     // group 1's title
  // Group 1 takes three rows from 120 to 209, so 215 falls on the empty group's title, which has
  // no first image to give.
  EXPECT_FALSE(grid.HitTest({10, 215}).IsSet());             // the title of a group without images
  EXPECT_TRUE(grid.HoverAt({65, 35}));
  // The result tells whether the hover changed; this point lies in the same cell.
  EXPECT_FALSE(grid.HoverAt({66, 36}));
  EXPECT_EQ(grid.GetToolId(At(1, 2, 3)), 8 * 2 + 1 * 21 + 3);
}

TEST(ImageGrid, KeysMoveWithinAndBetweenGroups) {
  const struct {
    const char* what;
    // The first group ends with columns 0 to 3 in row 3 and the second with columns 0 and 1 in row
    // 2. Up and down keep the column and pass over a row that lacks it.
    afx::GridPosition_t from;
    int key;
    afx::GridPosition_t to;
  } cases[] = {
      {"left from column 0 of the partial last row", At(0, 3, 0), afx::kVkLeft, At(0, 3, 3)},
      {"right off the partial row wraps", At(0, 3, 3), afx::kVkRight, At(0, 3, 0)},
      {"down into a missing cell enters the next group", At(0, 2, 5), afx::kVkGridDown, At(1, 1, 5)},
      {"up from the first row enters the previous group's last row", At(1, 1, 2), afx::kVkGridUp, At(0, 3, 2)},
      {"up past a missing cell", At(1, 1, 6), afx::kVkGridUp, At(0, 2, 6)},
      {"up at the first group stays", At(0, 1, 4), afx::kVkGridUp, At(0, 1, 4)},
      {"down at the last group stays", At(1, 2, 1), afx::kVkGridDown, At(1, 2, 1)},
      {"home", At(1, 2, 1), afx::kVkGridHome, At(0, 1, 0)},
      {"end", At(0, 1, 1), afx::kVkGridEnd, At(1, 2, 1)},
  };
  for (const auto& c : cases) {
    afx::ImageGrid_t grid = Grid({20, 10});
    grid.Open(-1);
    grid.SetCurrent(c.from);
    bool animate = false;
    grid.Move(c.key, animate);
    EXPECT_EQ(grid.GetCurrent(), c.to) << c.what;
    EXPECT_TRUE(animate);
  }
  afx::ImageGrid_t big = Grid(std::vector<int>(13, 24));  // 65 rows
  big.Open(0);
  // Starts as true so that the check proves that Move itself turns the animation off for a tall
  // grid.
  bool animate = true;
  big.Move(afx::kVkGridDown, animate);
  EXPECT_FALSE(animate);
  // These codes lie just outside Windows' range for End, Home and the arrows, 0x23 to 0x28.
  EXPECT_THROW(big.Move(0x22, animate), glo::Assert_t);
  EXPECT_THROW(big.Move(0x29, animate), glo::Assert_t);
  EXPECT_THROW(big.Scroll(9, 0), glo::Assert_t);
}

TEST(ImageGrid, KeepsARowOfMarginWhenScrollingToACell) {
  afx::ImageGrid_t grid = Grid({20, 10, 1});
  grid.Open(0);
  EXPECT_EQ(grid.GetTopRow(), 0);
  grid.SelectImage(30);  // the third group's image: row 8 of 9
  EXPECT_EQ(grid.GetTopRow(), 1);
  // Row 1 is already visible at the top, but the margin wants row 0 above it, which takes one
  // step.
  EXPECT_TRUE(grid.EnsureVisible(At(0, 1, 0)).size() == 1);
  EXPECT_EQ(grid.GetTopRow(), 0);
}

namespace {

// A selector without windows: the drop-down is the grid and a flag.
class Selector_t : public afx::ImageSelectorLogic_t {
 public:
  // The base class receives grid_ before it is constructed, so its constructor may keep the
  // reference but not use the grid.
  Selector_t() : afx::ImageSelectorLogic_t(grid_), grid_(Grid({20, 10})) {}
  afx::ImageGrid_t grid_;
  bool open = false;
  int posts = 0;

 protected:
  bool IsDropDownVisible() const override { return open; }
  void ShowDropDown(int image) override {
    grid_.Open(image);
    open = true;
  }
  void HideDropDown() override { open = false; }
  bool CommitDropDownHover() override {
    // Without a hover nothing is committed and the drop-down stays open. Otherwise the hover
    // counts as a click, reported before the drop-down closes.
    if (!grid_.TakeHover()) return false;
    OnDropDownDone(afx::kDropDownItemClicked);
    open = false;
    return true;
  }
  void PostImageChanged() override { ++posts; }
};

}  // namespace

TEST(ImageSelectorLogic, ArrowsChangeLiveEnterCommitsOnce) {
  Selector_t s;
  s.SetImageIndex({3, 5003});
  s.OnFocusGained();
  EXPECT_FALSE(s.HandleKey(afx::kVkRight));  // opens the drop-down
  EXPECT_TRUE(s.open);
  EXPECT_TRUE(s.HandleKey(afx::kVkRight));
  EXPECT_TRUE(s.HandleKey(afx::kVkGridDown));
  // Right goes from image 3 to 4 and down adds a row of eight, giving 12. The value is live, yet
  // nothing is posted before Enter.
  EXPECT_EQ(s.GetImageIndex().image, 12);
  EXPECT_EQ(s.posts, 0);
  EXPECT_TRUE(s.HandleKey(afx::kVkReturn));
  EXPECT_EQ(s.posts, 1);
  EXPECT_FALSE(s.open);
  s.SetImageIndex({12, 7777});  // the same image with another name
  // Only the image number decides whether there is a change, so another name posts nothing.
  s.NotifyIfChanged();
  EXPECT_EQ(s.posts, 1);
}

TEST(ImageSelectorLogic, EscapeAndBackspaceRestoreTheValueAtFocusSilently) {
  for (int key : {afx::kVkEscape, afx::kVkBack}) {
    Selector_t s;
    s.SetImageIndex({3, 0});
    s.OnFocusGained();
    // The first key only opens the drop-down; the next two move from 3 to 11 and 19.
    s.HandleKey(afx::kVkGridDown);
    s.HandleKey(afx::kVkGridDown);
    s.HandleKey(afx::kVkGridDown);
    EXPECT_NE(s.GetImageIndex().image, 3);
    EXPECT_TRUE(s.HandleKey(key));
    EXPECT_EQ(s.GetImageIndex().image, 3);
    // The restored value equals the one at focus, so leaving has nothing to report.
    s.OnFocusLost();
    EXPECT_EQ(s.posts, 0);
  }
}

TEST(ImageSelectorLogic, WithoutAnImageArrowsWaitForAHover) {
  Selector_t s;
  s.SetImageIndex({-1, 0});
  s.OnFocusGained();
  s.HandleKey(afx::kVkGridDown);  // opens
  // With no current image there is no cell to start from, so arrows are not handled.
  EXPECT_FALSE(s.HandleKey(afx::kVkGridDown));
  EXPECT_FALSE(s.HandleKey(afx::kVkRight));
  EXPECT_EQ(s.GetImageIndex().image, -1);
  // A hover is found by pixels, so rows and groups need their layout first.
  s.grid_.Layout(30 * 7);
  s.grid_.LayoutGroups(255);
  s.grid_.HoverAt({65, 35});  // image 2
  EXPECT_TRUE(s.HandleKey(afx::kVkRight));
  EXPECT_EQ(s.GetImageIndex().image, 3);
  s.OnFocusLost();  // the keyboard position is taken
  EXPECT_EQ(s.posts, 1);
  EXPECT_THROW(s.OnDropDownDone(1), glo::Assert_t);
}
