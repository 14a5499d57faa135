// The hover labels and their list, drawn into memory images: sizes, fonts,
// icons, placement at the edges, stacking, the hint, rebuilding and hiding.
// Nothing here needs a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageList.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/style/MAP_MapFont.h"
#include "mapw/MAP_PipWindow.h"
#include "mapw/MAP_PopupWindow.h"
#include "mapw/MAP_PopupWindowList.h"

namespace {

constexpr float kListClientWidth = 400, kListClientHeight = 300;
constexpr std::uint32_t kPipBlack = 0xFF000000u;
constexpr std::uint32_t kBoxWhite = 0xFFFFFFFFu, kIconRed = 0xFFFF0000u, kMapGrey = 0xFF808080u;
const gdi::Rect_t kListClient(0, 0, kListClientWidth, kListClientHeight);

// Measures with the font the popups themselves ask for, so expected sizes follow whatever fonts
// the machine has. One pixel of image is enough, since nothing is drawn.
gdi::Size_t Measure(const std::wstring& text, bool large) {
  gdi::DibSection_t scratch(1, 1);
  gdi::GdiPlusRenderer_t renderer(scratch);
  renderer.SetFont(map::GetPopupFont(large));
  return renderer.MeasureText(text);
}

// A list of icons of the cell size holding one opaque red square of the
// given side.
std::unique_ptr<gdi::ImageList_t> RedIcons(int cell, int side) {
  // The cell and the square may differ in size: RedIcons(16, 32) gives a list whose image is twice
  // its cell, which the scaling test needs.
  auto list = std::make_unique<gdi::ImageList_t>(cell, cell);
  gdi::DibSection_t square(side, side);
  square.Fill(kIconRed);
  list->Add(square);
  return list;
}

// Where the icon went: the columns of the pixels that are mostly red, and
// how many pixels of red the image holds, counting a pixel blended with the
// white box by its share (icons at half-pixel heights blend their edge
// rows).
struct RedInk_t {
  // The columns come from nearly pure red pixels, while area also counts faint ones, so area can
  // exceed what the width suggests.
  int left = 0, width = 0;
  float area = 0;
  float middle = 0;  // of the red rows, weighted by their share
};
// Red over white keeps its red channel at 255 while green and blue fall together from 255 to 0, so
// a pixel's share of red is 1 - green / 255. A green of 51 counts as 0.8 of a pixel, and plain
// white adds 0. The map's grey is dropped by the test on the red channel.
std::optional<RedInk_t> FindRed(const gdi::DibSection_t& image) {
  int left = image.GetWidth(), right = -1;
  float area = 0, moment = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint32_t p = image.GetRow(y)[x];
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      if (red < 0xF0 || green != blue || green == 0x80) continue;
      area += 1.0f - float(green) / 255.0f;
      // Half a pixel is added because row y covers y to y + 1. One full row at y = 10 therefore
      // has its middle at 10.5.
      moment += (1.0f - float(green) / 255.0f) * (float(y) + 0.5f);
      // Below 0x40 a pixel is at least three quarters red. Fainter ones would widen the icon by
      // its blended border.
      if (green < 0x40) left = std::min(left, x), right = std::max(right, x);
    }
  }
  // Without a nearly pure red pixel there is no icon to report. Leaving here also keeps the
  // division below from meeting an area of zero.
  if (right < 0) return {};
  return RedInk_t{left, right - left + 1, area, moment / area};
}

// The first column, from the left, in which a row inside the box has a dark
// pixel, looking between the given columns.
int FirstDarkColumn(const gdi::DibSection_t& image, const gdi::Rect_t& box, int from, int to) {
  // Columns form the outer loop, so the first hit is the leftmost one whatever its row. Two rows
  // at the top and bottom are left out to keep off the frame. Red and blue must both be dark,
  // which lets the search run across a red icon without stopping. The result is -1 when nothing
  // dark is found.
  for (int x = from; x < to; ++x) {
    for (int y = int(box.y) + 2; y < int(box.Bottom()) - 2; ++y) {
      const std::uint32_t p = image.GetRow(y)[x];
      if ((p & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80) return x;
    }
  }
  return -1;
}

// The map font as the test found it comes back afterwards.
class PopupFonts : public ::testing::Test {
 protected:
  // The map font belongs to a process-wide instance, so a height left behind here would change the
  // label sizes in later tests.
  void SetUp() override { m_saved = map::MapFont_t::Instance().Get(); }
  void TearDown() override { map::MapFont_t::Instance().Set(m_saved); }
  void SetMapFontHeight(std::int32_t height) {
    LOGFONTW font = m_saved;
    // Starts from the saved font, so the height is the one thing that differs between cases.
    font.lfHeight = height;
    map::MapFont_t::Instance().Set(font);
  }

 private:
  LOGFONTW m_saved{};
};

TEST_F(PopupFonts, FollowTheMapFontsHeightMadePositiveAndTheLargeOneIsThirtyPercentMoreTruncated) {
  struct Case_t {
    std::int32_t mapHeight, normal, large;
  };
  // The large height drops the fraction: 12 * 1.3 = 15.6 gives 15, not 16. The other rows come out
  // whole, 13 and 26. The signs are mixed because a LOGFONT height may be negative, and -12 and 12
  // must give the same popup font.
  const Case_t cases[] = {{-12, 12, 15}, {12, 12, 15}, {-10, 10, 13}, {-20, 20, 26}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.mapHeight);
    SetMapFontHeight(c.mapHeight);
    EXPECT_EQ(map::GetPopupFont(false).lfHeight, c.normal);
    EXPECT_EQ(map::GetPopupFont(true).lfHeight, c.large);
  }
}

TEST_F(PopupFonts, ALargeLabelIsMeasuredInTheLargeFont) {
  SetMapFontHeight(-12);
  // The two labels differ in the last argument alone, so a difference in text height can come from
  // nothing but the choice of font.
  const map::PopupWindow_t normal(L"Harbour", gdi::Point_t(100, 200), kListClient, nullptr, 0, false);
  const map::PopupWindow_t large(L"Harbour", gdi::Point_t(100, 200), kListClient, nullptr, 0, true);
  EXPECT_GT(large.GetTextHeight(), normal.GetTextHeight());
  EXPECT_EQ(large.GetRect().height, large.GetTextHeight() + 4);
}

TEST(PopupWindow, IsTheTextPlusItsMarginsAndAnIconAddsItsCellWidthAndMayRaiseTheHeight) {
  const std::wstring text = L"Lighthouse";
  // Measured apart from the popup, so the popup's own figures are compared with an independent
  // result.
  const gdi::Size_t measured = Measure(text, false);
  const auto small = RedIcons(4, 4), medium = RedIcons(16, 16), tall = RedIcons(40, 40);
  struct Case_t {
    const char* what;
    const gdi::ImageList_t* icons;
    float width, height;
  };
  // The 8 is a margin of 4 on both sides of the text, and an icon adds its cell plus a gap of 4:
  // with the 16-pixel cell the width is text + 28. The height is the larger of text and icon plus
  // 4, so the 40-pixel icon gives 44 whatever the font.
  const Case_t cases[] = {
      {"no icon", nullptr, measured.width + 8, measured.height + 4},
      {"an icon lower than the text", small.get(), measured.width + 8 + 4 + 4, measured.height + 4},
      {"an icon as high as the text or so", medium.get(), measured.width + 8 + 16 + 4,
       std::max(measured.height, 16.0f) + 4},
      {"an icon higher than the text", tall.get(), measured.width + 8 + 40 + 4, 44},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const map::PopupWindow_t popup(text, gdi::Point_t(100, 200), kListClient, c.icons, 0, false);
    EXPECT_EQ(popup.GetTextWidth(), measured.width);
    EXPECT_EQ(popup.GetTextHeight(), measured.height);
    EXPECT_FLOAT_EQ(popup.GetRect().width, c.width);
    EXPECT_FLOAT_EQ(popup.GetRect().height, c.height);
  }
}

TEST(PopupWindow, SitsAboveRightOfTheAnchorAndIsMovedBackInsideAtTheRightAndTopEdges) {
  // The label's size depends on the font, so it is read from a probe first and the expected
  // positions are worked out from it.
  const map::PopupWindow_t probe(L"Dock", gdi::Point_t(0, 0), kListClient, nullptr, 0, false);
  const float w = probe.GetRect().width, h = probe.GetRect().height;
  struct Case_t {
    const char* what;
    gdi::Point_t anchor;
    float x, y;
  };
  // In the open the box starts 5 pixels right of the anchor and ends 5 above it: anchor (100, 200)
  // gives x = 105 and a bottom at 195. At x = 397 the box would pass 400, so it moves back to 400
  // - w. At y = 4 its top would be negative and becomes 0. The last row starts at 400 - w - 5 + 5,
  // which just fits without a move.
  const Case_t cases[] = {
      {"in the open", {100, 200}, 105, 200 - (h + 5)},
      {"near the right edge", {kListClientWidth - 3, 200}, kListClientWidth - w, 200 - (h + 5)},
      {"near the top", {100, 4}, 105, 0},
      {"in the top right corner", {kListClientWidth - 1, 1}, kListClientWidth - w, 0},
      {"right edge just touched", {kListClientWidth - w - 5, 200}, kListClientWidth - w, 200 - (h + 5)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const map::PopupWindow_t popup(L"Dock", c.anchor, kListClient, nullptr, 0, false);
    EXPECT_FLOAT_EQ(popup.GetRect().x, c.x);
    EXPECT_FLOAT_EQ(popup.GetRect().y, c.y);
    EXPECT_FLOAT_EQ(popup.GetRect().width, w);
    EXPECT_FLOAT_EQ(popup.GetRect().height, h);
  }
  // The edges of a client area that does not start at the origin count.
  const map::PopupWindow_t inset(L"Dock", gdi::Point_t(160, 12), gdi::Rect_t(50, 10, 120, 100), nullptr, 0, false);
  // This client area runs from x 50 to 170 and from y 10 to 110. The box would start at 165 and
  // pass 170, so it ends there instead, and its top stops at 10 rather than at 0.
  EXPECT_FLOAT_EQ(inset.GetRect().x, 170 - w);
  EXPECT_FLOAT_EQ(inset.GetRect().y, 10);
}

TEST(PopupWindow, DrawsAWhiteBoxWithTheTextFourPixelsInOrAfterTheIcon) {
  const auto icons = RedIcons(16, 16);
  for (const bool withIcon : {false, true}) {
    SCOPED_TRACE(withIcon ? "icon" : "no icon");
    map::PopupWindow_t popup(L"Hill", gdi::Point_t(40, 80), kListClient, withIcon ? icons.get() : nullptr, 0, false);
    gdi::DibSection_t image(200, 100);
    image.Fill(kMapGrey);
    {
      // The inner block ends the renderer's life before the pixels are read, so the checks don't
      // depend on when it writes its output through.
      gdi::GdiPlusRenderer_t renderer(image);
      popup.Draw(renderer);
    }
    const gdi::Rect_t& r = popup.GetRect();
    // Inside the frame the box is white where nothing is written.
    EXPECT_EQ(image.GetRow(int(r.y) + 2)[int(r.x) + 2], kBoxWhite);
    // Outside it the map stays.
    EXPECT_EQ(image.GetRow(int(r.y) - 2)[int(r.x)], kMapGrey);
    EXPECT_EQ(image.GetRow(int(r.Bottom()) + 1)[int(r.x) + 2], kMapGrey);
    // With the icon the text begins 24 pixels in: margin 4, cell 16, gap 4.
    const float textStart = withIcon ? r.x + 4 + 16 + 4 : r.x + 4;
    // The ink of the "H" starts at its origin or a pixel after it.
    const int ink = FirstDarkColumn(image, r, int(r.x) + 2, int(r.Right()) - 2);
    // A result of -1, meaning that no text was drawn, fails here as well.
    EXPECT_GE(ink, int(textStart));
    EXPECT_LE(ink, int(textStart) + 1);
    const std::optional<RedInk_t> red = FindRed(image);
    // Also catches an icon drawn where none was asked for. It must be an ASSERT, since the
    // optional is read below.
    ASSERT_EQ(red.has_value(), withIcon);
    if (withIcon) {
      EXPECT_EQ(red->left, r.x + 4);
      EXPECT_EQ(red->width, 16);
      // The tolerance of 8 is half a row of the icon, for blended edge rows.
      EXPECT_NEAR(red->area, 16 * 16, 8);
    }
  }
}

TEST(PopupWindow, AnIconLargerThanTheListsCellsIsDrawnScaledDownToTheCell) {
  struct Case_t {
    int cell, side;
    float drawn;
  };
  // The expected size equals the cell throughout: 32 and 48 shrink to 16, 36 shrinks to 24, and 16
  // in 16 shows that a fitting image is left alone.
  const Case_t cases[] = {{16, 32, 16}, {16, 16, 16}, {16, 48, 16}, {24, 36, 24}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " in " + std::to_string(c.cell));
    const auto icons = RedIcons(c.cell, c.side);
    map::PopupWindow_t popup(L"Mast", gdi::Point_t(20, 90), kListClient, icons.get(), 0, false);
    gdi::DibSection_t image(200, 100);
    image.Fill(kMapGrey);
    {
      gdi::GdiPlusRenderer_t renderer(image);
      popup.Draw(renderer);
    }
    const std::optional<RedInk_t> red = FindRed(image);
    ASSERT_TRUE(red.has_value());
    // The left edge must stay at the margin, so a scaled image may not be centred inside a wider
    // space or drawn from a shifted origin.
    EXPECT_EQ(red->left, popup.GetRect().x + 4);
    EXPECT_EQ(red->width, c.drawn);
    // An image cut off at the cell would have the same area, as it is one flat red. What this
    // rules out is an image spilling over its cell or shrunk too far.
    EXPECT_NEAR(red->area, c.drawn * c.drawn, c.drawn / 2);
    // Centred in the box, less its frame line.
    const gdi::Rect_t& r = popup.GetRect();
    EXPECT_NEAR(red->middle, r.y + (r.height - 1) / 2, 0.5);
  }
}

// ---- The list ----

struct Host_t : map::PopupHostIntf_t {
  // Stands in for the window that owns the list. The tests set its answers before they update the
  // list, and redrawn keeps the repaint requests in the order they came, so both their number and
  // their order can be checked.
  bool hint = true;
  bool swapped = false;
  int tolerance = 8;
  std::vector<gdi::Rect_t> redrawn;
  int GetPickTolerance(const map::NrstFeature_t&) const override { return tolerance; }
  bool OffersMoreHint() const override { return hint; }
  gdi::Rect_t GetPopupClientRect() const override { return kListClient; }
  void RedrawPopupRect(const gdi::Rect_t& rect) override { redrawn.push_back(rect); }
  bool AreMouseButtonsSwapped() const override { return swapped; }
};

map::NrstFeature_t Feature(const std::wstring& label, std::optional<geo::Position_t> at = {},
                           const gdi::ImageList_t* icons = nullptr) {
  map::NrstFeature_t f;
  f.kind = map::NrstFeature_t::kPoint;
  f.label = label;
  // Without a position the feature keeps the record's default, and the list then hangs the popups
  // at the pointer and shows no pin.
  if (at) f.position = *at;
  f.imageList = icons;
  return f;
}

std::vector<map::NrstFeature_t> Features(int count) {
  std::vector<map::NrstFeature_t> out;
  // Numbered from 1, so the label "Feature 1" is the first element.
  for (int i = 1; i <= count; ++i) out.push_back(Feature(L"Feature " + std::to_wstring(i)));
  return out;
}

const map::PopupWindow_t* AsLabel(const std::unique_ptr<map::PopupWindowIntf_t>& p) {
  // Gives null for pins, which share the list with the labels.
  return dynamic_cast<const map::PopupWindow_t*>(p.get());
}

class PopupList : public ::testing::Test {
 protected:
  // The position (0, 0) is the view's centre.
  map::CosProjector_t m_projector{1000.0, geo::Position_t(0, 0), kListClient, 0.0};
  Host_t m_host;
  map::PopupWindowList_t m_list;
  // The texts of the labels and hint from the top down.
  std::vector<std::wstring> TextsTopDown() const {
    std::vector<const map::PopupWindow_t*> labels;
    // The list holds popups in the order they were built, with the first feature last, so the
    // labels are sorted by their top edge to get what a user reads. Pins are skipped.
    for (const auto& p : m_list.GetPopups())
      if (const auto* l = AsLabel(p)) labels.push_back(l);
    std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->GetRect().y < b->GetRect().y; });
    std::vector<std::wstring> texts;
    for (const auto* l : labels) texts.push_back(l->GetText());
    return texts;
  }
  void ShowAt(const gdi::Point_t& point, const std::vector<map::NrstFeature_t>& features) {
    // Update builds the popups and Show puts them up, and they must be called in that order with
    // the same features. Requiring true also proves that the list was rebuilt, so no test goes on
    // with labels from an earlier case.
    ASSERT_TRUE(m_list.Update(point, features, m_projector, m_host));
    m_list.Show(features, m_host);
  }
};

TEST_F(PopupList, MoreThanThreeFeaturesGiveTheHintAndTheFirstThreeLabelsFirstOnTop) {
  struct Case_t {
    const char* what;
    int count;
    bool hint, swapped;
    std::vector<std::wstring> texts;
  };
  // Four features give four popups, three labels and the hint, and so do five: the number of
  // labels stays at three. The hint names the button that opens the menu, so swapping the mouse
  // buttons changes its text.
  const Case_t cases[] = {
      {"four with the hint", 4, true, false,
       {L"Feature 1", L"Feature 2", L"Feature 3", L"(Right-click for more)"}},
      {"swapped buttons", 5, true, true, {L"Feature 1", L"Feature 2", L"Feature 3", L"(Left-click for more)"}},
      {"a window without the hint", 4, false, false, {L"Feature 1", L"Feature 2", L"Feature 3"}},
      {"three need no hint", 3, true, false, {L"Feature 1", L"Feature 2", L"Feature 3"}},
      {"two", 2, true, false, {L"Feature 1", L"Feature 2"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken down between cases because an unchanged spot and count would keep the old popups.
    m_list.Hide(m_host);
    // Hide asks for repaints as well, so the record is emptied after it. Otherwise the count at
    // the end of the case would include the previous popups.
    m_host.redrawn.clear();
    m_host.hint = c.hint;
    m_host.swapped = c.swapped;
    ShowAt(gdi::Point_t(100, 250), Features(c.count));
    EXPECT_EQ(TextsTopDown(), c.texts);
    // Stacked upwards from the spot, each frame sharing its edge line with
    // the next.
    const auto& popups = m_list.GetPopups();
    for (std::size_t i = 1; i < popups.size(); ++i) {
      // If a box has its top at y = 200, the next one ends at 201: one shared pixel row instead of
      // a double line between them.
      EXPECT_FLOAT_EQ(popups[i]->GetRect().Bottom() - 1, popups[i - 1]->GetRect().y);
    }
    // These features have no position, so the front popup is a label rather than a pin, and it
    // ends 5 pixels above the pointer.
    EXPECT_FLOAT_EQ(popups.front()->GetRect().Bottom(), 250 - 5);
    // The list's text is the last label built: the first feature's.
    EXPECT_EQ(m_list.GetText(), L"Feature 1");
    // Showing asks for the paint of every popup.
    EXPECT_EQ(m_host.redrawn.size(), popups.size());
  }
}

TEST_F(PopupList, TheLabelTextIsTheNameFollowedByTheSecondText) {
  std::vector<map::NrstFeature_t> features = Features(1);
  features[0].label = L"Main St";
  // The second text brings its own space. The list joins the two strings as they are.
  features[0].secondText = L" 12";
  ShowAt(gdi::Point_t(100, 200), features);
  EXPECT_EQ(TextsTopDown(), std::vector<std::wstring>{L"Main St 12"});
}

TEST_F(PopupList, OnlyLabelsOfSeveralFeaturesCarryIconsAndThePinShowsTheFirstFeaturesIcon) {
  const auto icons = RedIcons(16, 16);
  const geo::Position_t centre(0, 0);
  // The pointer is placed a little off the feature, which lies at the view's centre. Two popups
  // are expected, the pin first and then the label.
  ShowAt(gdi::Point_t(190, 140), {Feature(L"Buoy", centre, icons.get())});
  ASSERT_EQ(m_list.GetPopups().size(), 2u);
  EXPECT_NE(dynamic_cast<const map::IconPipWindow_t*>(m_list.GetPopups()[0].get()), nullptr);
  const map::PopupWindow_t* single = AsLabel(m_list.GetPopups()[1]);
  ASSERT_NE(single, nullptr);
  // The width has room for text and margins but none for an icon, although the feature has one:
  // with a single feature the icon is on the pin.
  EXPECT_FLOAT_EQ(single->GetRect().width, single->GetTextWidth() + 8);

  m_list.Hide(m_host);
  ShowAt(gdi::Point_t(190, 140), {Feature(L"Buoy", centre, icons.get()), Feature(L"Rock", centre, icons.get())});
  // Starts at 1 to pass over the pin. The extra 16 + 4 in the width shows that the icon is now in
  // the label.
  for (std::size_t i = 1; i < m_list.GetPopups().size(); ++i) {
    const map::PopupWindow_t* label = AsLabel(m_list.GetPopups()[i]);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->GetRect().width, label->GetTextWidth() + 8 + 16 + 4);
  }
}

TEST_F(PopupList, AFeatureWithAPositionHangsThePopupsAtItsScreenPointWithAPinAndOneWithoutGetsNoPin) {
  struct Case_t {
    const char* what;
    std::optional<geo::Position_t> position;
    std::int32_t kind;
    bool pin, flagged;
  };
  // The position decides whether there is a pin, and the kind decides whether it is highlighted.
  // The last case has neither, so its first popup is the label.
  const Case_t cases[] = {
      {"a map point", geo::Position_t(0, 0), map::NrstFeature_t::kPoint, true, false},
      {"an intersection", geo::Position_t(0, 0), map::NrstFeature_t::kIntersection, true, true},
      {"an area without position", std::nullopt, map::NrstFeature_t::kArea, false, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    m_list.Hide(m_host);
    map::NrstFeature_t f = Feature(L"Spot", c.position);
    f.kind = c.kind;
    ShowAt(gdi::Point_t(120, 90), {f});
    ASSERT_TRUE(m_list.GetAnchor().IsSet());
    // A feature's own position wins over the pointer: the first two cases hang at the view's
    // centre and not at (120, 90).
    const gdi::Point_t anchor = c.position ? m_projector.MapToScreen(*c.position) : gdi::Point_t(120, 90);
    EXPECT_EQ(m_list.GetAnchor().Get(), anchor);
    const auto* pin = dynamic_cast<const map::PipWindow_t*>(m_list.GetPopups()[0].get());
    EXPECT_EQ(pin != nullptr, c.pin);
    // The highlight can be asked about only when there is a pin, hence the guard.
    if (pin != nullptr) { EXPECT_EQ(pin->IsHighlighted(), c.flagged); }
    EXPECT_EQ(TextsTopDown(), std::vector<std::wstring>{L"Spot"});
  }
}

TEST_F(PopupList, TheSameSpotAndCountDoNotRebuildAnotherCountOrSpotDoes) {
  const std::vector<map::NrstFeature_t> two = Features(2), three = Features(3);
  ShowAt(gdi::Point_t(100, 200), two);
  // The address is kept so that the check below can tell the same label from an equal one built
  // anew.
  const auto* first = m_list.GetPopups().back().get();
  m_host.redrawn.clear();
  EXPECT_FALSE(m_list.Update(gdi::Point_t(100, 200), two, m_projector, m_host));
  EXPECT_EQ(m_list.GetPopups().back().get(), first);
  EXPECT_TRUE(m_host.redrawn.empty());

  // The spot is unchanged here, so the count alone must cause the rebuild: two features become
  // three.
  EXPECT_TRUE(m_list.Update(gdi::Point_t(100, 200), three, m_projector, m_host));
  // The old popups were taken away, and nothing is shown until Show.
  EXPECT_TRUE(m_list.IsEmpty());
  // One repaint request for each of the two labels that were taken away.
  EXPECT_EQ(m_host.redrawn.size(), 2u);
  m_list.Show(three, m_host);
  // One pixel is enough to count as another spot here. The pick tolerance matters to HasMovedAway,
  // not to Update.
  EXPECT_TRUE(m_list.Update(gdi::Point_t(101, 200), three, m_projector, m_host));
  // Once hidden, the same spot builds them again.
  m_list.Show(three, m_host);
  // Hiding forgets the remembered spot. If it did not, a label could not come back at the place
  // where it was last hidden.
  m_list.Hide(m_host);
  EXPECT_TRUE(m_list.Update(gdi::Point_t(101, 200), three, m_projector, m_host));
}

TEST_F(PopupList, PointsUpToThePickToleranceFromTheSpotKeepThePopupsFartherOnesMoveAway) {
  ShowAt(gdi::Point_t(100, 200), Features(1));
  struct Case_t {
    float dx, dy;
    bool away;
  };
  // The distance is measured in a straight line, with a limit of 8 that still counts as near. (6,
  // 6) is 8.49 away and so has moved off, while (5, 6) is 7.81 away and stays. A test per axis
  // would have kept both.
  const Case_t cases[] = {{0, 0, false},   {8, 0, false},  {0, -8, false}, {-8, 0, false},
                          {8.01f, 0, true}, {0, 9, true},  {6, 6, true},   {5, 6, false}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    EXPECT_EQ(m_list.HasMovedAway(gdi::Point_t(100 + c.dx, 200 + c.dy)), c.away);
  }
  // The tolerance is the window's for the first feature.
  m_list.Hide(m_host);
  // HasMovedAway is given no host, so the new tolerance is set before the popups are built again.
  m_host.tolerance = 3;
  ShowAt(gdi::Point_t(100, 200), Features(1));
  EXPECT_FALSE(m_list.HasMovedAway(gdi::Point_t(103, 200)));
  EXPECT_TRUE(m_list.HasMovedAway(gdi::Point_t(104, 200)));
}

TEST_F(PopupList, LabelsPushedAgainstTheTopAreStackedDownOverlappingByTheirFrameLine) {
  // With the pointer at y = 6 no label fits above it, so the boxes would all land at y = 0 on top
  // of each other unless they were moved apart.
  ShowAt(gdi::Point_t(100, 6), Features(5));
  EXPECT_EQ(TextsTopDown(),
            (std::vector<std::wstring>{L"Feature 1", L"Feature 2", L"Feature 3", L"(Right-click for more)"}));
  const auto& popups = m_list.GetPopups();
  // The last popup is the first feature's label, and it takes the top place.
  EXPECT_FLOAT_EQ(popups.back()->GetRect().y, 0);
  for (std::size_t i = 1; i < popups.size(); ++i) {
    // The stack now grows down from that label: with boxes 20 high the tops would be 0, 19, 38 and
    // 57, counted from the last popup to the first.
    EXPECT_FLOAT_EQ(popups[i - 1]->GetRect().y, popups[i]->GetRect().Bottom() - 1);
  }
}

TEST_F(PopupList, HidingRedrawsTheMapUnderEveryPopupLastFirstAndForgetsThem) {
  ShowAt(gdi::Point_t(190, 140), {Feature(L"A", geo::Position_t(0, 0)), Feature(L"B")});
  std::vector<gdi::Rect_t> shown;
  // Copied before hiding, because the popups and their rectangles are gone afterwards.
  for (const auto& p : m_list.GetPopups()) shown.push_back(p->GetRect());
  m_host.redrawn.clear();
  m_list.Hide(m_host);
  ASSERT_EQ(m_host.redrawn.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const gdi::Rect_t& r = shown[shown.size() - 1 - i];
    // Grown by a pixel on every side, so a frame drawn just outside the bounds is wiped too: (97,
    // 47, 7, 7) becomes (96, 46, 9, 9).
    EXPECT_EQ(m_host.redrawn[i], gdi::Rect_t(r.x - 1, r.y - 1, r.width + 2, r.height + 2));
  }
  EXPECT_TRUE(m_list.IsEmpty());
  // The anchor and the text must go with the popups, or a later question would be answered from
  // labels that are no longer there.
  EXPECT_FALSE(m_list.GetAnchor().IsSet());
  EXPECT_TRUE(m_list.GetText().empty());
}

TEST_F(PopupList, DrawingPutsThePinUnderTheLabelsOverTheMap) {
  // The pointer is in the corner and the feature at the centre, so the pip and label are looked
  // for far from where the pointer is.
  ShowAt(gdi::Point_t(0, 0), {Feature(L"Pier", geo::Position_t(0, 0))});
  gdi::DibSection_t image{int(kListClientWidth), int(kListClientHeight)};
  image.Fill(kMapGrey);
  {
    gdi::GdiPlusRenderer_t renderer(image);
    m_list.Draw(renderer);
  }
  // The pip is a black square on the spot.
  const gdi::Point_t spot = m_projector.MapToScreen(geo::Position_t(0, 0));
  EXPECT_EQ(image.GetRow(int(spot.y))[int(spot.x)], kPipBlack);
  // Four pixels left of the spot lies the pip's edge. Just the absence of the map's grey is
  // checked, not an exact colour.
  EXPECT_NE(image.GetRow(int(spot.y))[int(spot.x) - 4], kMapGrey);
  const gdi::Rect_t& label = m_list.GetPopups()[1]->GetRect();
  EXPECT_EQ(image.GetRow(int(label.y) + 2)[int(label.x) + 2], kBoxWhite);
  EXPECT_EQ(image.GetRow(10)[10], kMapGrey);
}

TEST(PopupPips, ASquarePipIsSevenPixelsRoundThePointAndFillsSixFromItsCorner) {
  for (const bool highlighted : {false, true}) {
    SCOPED_TRACE(highlighted);
    map::PipWindow_t pip(gdi::Point_t(100, 50), highlighted);
    // Three pixels to either side of the point plus the point itself: 100 - 3 = 97, and 7 columns
    // reach 103.
    EXPECT_EQ(pip.GetRect(), gdi::Rect_t(97, 47, 7, 7));
    gdi::DibSection_t image(200, 100);
    image.Fill(kMapGrey);
    {
      gdi::GdiPlusRenderer_t renderer(image);
      // Without smoothing a pixel is either wholly edge or wholly fill, so exact colours can be
      // compared.
      renderer.SetAntiAlias(false);
      pip.Draw(renderer);
    }
    // Highlighting swaps fill and edge.
    const std::uint32_t fill = highlighted ? kBoxWhite : kPipBlack, edge = highlighted ? kPipBlack : kBoxWhite;
    // The fill starts at the bounds' corner; the renderer centres the
    // 1-pixel edge on the rectangle's lines, half a pixel up and left.
    for (int y = 47; y <= 51; ++y)
      for (int x = 97; x <= 101; ++x) EXPECT_EQ(image.GetRow(y)[x], fill) << x << "," << y;
    // One pixel at the middle of each side. Together with the fill they span columns 96 to 102,
    // and the points just outside, at 95 and 103, must still be map.
    for (const auto& [x, y] : {std::pair{96, 50}, std::pair{102, 50}, std::pair{100, 46}, std::pair{100, 52}})
      EXPECT_EQ(image.GetRow(y)[x], edge) << x << "," << y;
    for (const auto& [x, y] : {std::pair{95, 50}, std::pair{103, 50}, std::pair{100, 45}, std::pair{100, 53}})
      EXPECT_EQ(image.GetRow(y)[x], kMapGrey) << x << "," << y;
  }
}

TEST(PopupPips, AnIconPipCentresTheImageAndItsDiscOnTheVisiblePart) {
  struct Case_t {
    const char* what;
    int left, width;  // the opaque columns of a 16 x 16 image
    float radius;
  };
  // The radius is half the diagonal of the visible part plus 2. A 16 by 16 part gives sqrt(64 +
  // 64) + 2, about 13.31, and an 8 by 16 part gives sqrt(16 + 64) + 2, about 10.94. A disc sized
  // by the cell would be too large in the second case.
  const Case_t cases[] = {
      {"the whole image", 0, 16, std::sqrt(128.0f) + 2},
      {"a narrow middle", 4, 8, std::sqrt(80.0f) + 2},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    gdi::ImageList_t icons(16, 16);
    gdi::DibSection_t icon(16, 16);
    // Zero alpha marks the columns outside the red part as invisible, which is what makes the
    // second disc smaller.
    icon.Fill(0x00000000u);
    for (int y = 0; y < 16; ++y)
      for (int x = c.left; x < c.left + c.width; ++x) icon.GetRow(y)[x] = kIconRed;
    icons.Add(icon);
    map::IconPipWindow_t pip(gdi::Point_t(100, 50), icons, 0);
    // Half the 16-pixel cell up and left of the point. It is the same in both cases, since the
    // cell is centred whatever part of it is visible.
    EXPECT_EQ(pip.GetIconOrigin(), gdi::Point_t(92, 42));
    const gdi::Rect_t& r = pip.GetRect();
    EXPECT_NEAR(r.x, 100 - c.radius, 1e-4);
    EXPECT_NEAR(r.y, 50 - c.radius, 1e-4);
    EXPECT_NEAR(r.width, 2 * c.radius, 1e-4);
    EXPECT_NEAR(r.height, 2 * c.radius, 1e-4);
    gdi::DibSection_t image(200, 100);
    image.Fill(kMapGrey);
    {
      gdi::GdiPlusRenderer_t renderer(image);
      pip.Draw(renderer);
    }
    // The icon over a white disc.
    EXPECT_EQ(image.GetRow(50)[92 + c.left], kIconRed);
    // Three pixels inside the disc's rim and past the icon: column 110 for the whole image, whose
    // red ends at 107, and column 107 for the narrow one, whose red ends at 103.
    EXPECT_EQ(image.GetRow(50)[int(100 + c.radius) - 3], kBoxWhite);
    EXPECT_EQ(image.GetRow(50)[int(100 + c.radius) + 2], kMapGrey);
  }
  // The whole image's bounds as the numbers go.
  gdi::ImageList_t icons(16, 16);
  gdi::DibSection_t icon(16, 16);
  icon.Fill(kIconRed);
  icons.Add(icon);
  const map::IconPipWindow_t pip(gdi::Point_t(100, 50), icons, 0);
  // The disc of radius 13.31 worked out by hand: 100 - 13.31 = 86.69, 50 - 13.31 = 36.69 and a
  // width of 26.63. These figures hold without the formula used in the table.
  EXPECT_NEAR(pip.GetRect().x, 86.69, 0.01);
  EXPECT_NEAR(pip.GetRect().y, 36.69, 0.01);
  EXPECT_NEAR(pip.GetRect().width, 26.63, 0.01);
}

TEST_F(PopupList, UpdatingOrShowingWithoutFeaturesIsAnInternalError) {
  // Callers must have at least one feature in hand. An empty result is a case for Hide, and both
  // methods assert this rather than show an empty label.
  EXPECT_THROW(m_list.Update(gdi::Point_t(1, 1), {}, m_projector, m_host), glo::Assert_t);
  EXPECT_THROW(m_list.Show({}, m_host), glo::Assert_t);
}

}  // namespace
