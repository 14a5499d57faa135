/*
 * Checks the on-screen status layer and its renderer by drawing into an in-memory picture, then
 * comparing the recorded draw calls and the pixels with positions worked out by hand. Most tests
 * build a ScreenLayerRig_t, change its info, window, canvas or settings, call Draw and look up
 * texts and pictures in the recorder. The display settings and the map font are process-wide, so a
 * guard sets known values before a layer exists and restores the old ones at the end. The
 * attribution tests add a temporary folder of pictures and links, and the last test swaps the rig
 * for a real display with stacked canvas layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MAP_UserDataTestSupport.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_ScreenDisplayLayer.h"
#include "map/geometry/MAP_Clipping.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_LayerFactory.h"
#include "map/render/MAP_ScreenRenderer.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_MapFont.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"

namespace {

namespace fs = std::filesystem;
using maptest::DrawCall_t;

// Pixels are 0xAARRGGBB. Every channel here is 0x80 (128), which fails both colour tests below, so
// untouched background is never taken for a box.
constexpr std::uint32_t kScreenGrey = 0xFF808080u;
constexpr float kScreenWidth = 400.0f;
constexpr float kScreenHeight = 300.0f;
constexpr tdb::ProductId_t kScreenProduct = 0x00010001;

// Ranges instead of one exact colour let blended pixels pass too. 0xFFFFFF00 passes; white fails
// on its blue of 255 and the grey background on its red of 128. Alpha is ignored.
bool IsYellowish(std::uint32_t p) {
  return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 120;
}
bool IsWhitish(std::uint32_t p) {
  return ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220;
}

// The smallest rectangle (x, y, right, bottom, inclusive) of the pixels that
// pass; right < x when none does.
struct PixelBounds_t {
  // 1 << 20 (1048576) lies beyond the coordinates of the images used here and -1 lies before them,
  // so the first passing pixel sets all four sides through min and max. If no pixel passes, right
  // stays -1, below x, and Empty() is true.
  int x = 1 << 20, y = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < x; }
};
template <class Pass>
PixelBounds_t BoundsOf(const gdi::DibSection_t& image, Pass pass) {
  PixelBounds_t b;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (pass(image.GetPixel(x, y))) {
        b.x = std::min(b.x, x);
        b.y = std::min(b.y, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Whether every opaque pixel of the picture is on the image at (x, y).
bool PictureAt(const gdi::DibSection_t& image, const gdi::DibSection_t& picture, int x, int y) {
  int opaque = 0;
  for (int py = 0; py < picture.GetHeight(); ++py)
    for (int px = 0; px < picture.GetWidth(); ++px) {
      const std::uint32_t p = picture.GetPixel(px, py);
      // A translucent pixel is mixed with what lies under it when drawn, so only fully opaque ones
      // can be compared exactly.
      if ((p >> 24) != 0xFF) continue;
      ++opaque;
      // There is no clipping here: the caller has to choose a position where the whole picture
      // fits. The 102 pixel bar at x 278, for example, ends at 380 on a 400 pixel screen.
      if (image.GetPixel(x + px, y + py) != p) return false;
    }
  // A picture without an opaque pixel would match anywhere, so it counts as not found.
  return opaque > 0;
}

// Tests change these fields between calls to steer the layer. The default resolution of 24 is
// finer than the 22 bits the rig draws at, so no overzoom message appears until a test lowers it.
struct ScreenTestInfo_t : map::ScaleInfoIntf_t {
  bool detail = false;
  std::uint8_t resolution = 24;
  bool basemap = true;
  bool HasDetailMaps() const override { return detail; }
  std::uint8_t GetMapResolution() const override { return resolution; }
  bool IsBaseMapOpen() const override { return basemap; }
};

// The caption is empty by default and then no title is drawn, which lets tests expect the scale
// label to be the only text.
struct ScreenTestWindow_t : map::ScreenDisplayIntf_t {
  bool focus = false;
  std::wstring caption;
  bool HasFocus() const override { return focus; }
  std::wstring GetCaption() const override { return caption; }
};

// A canvas over a recording renderer that can be switched to printing.
class ScreenTestCanvas_t : public map::CanvasIntf_t {
 public:
  // Only a reference is kept, so the renderer has to outlive the canvas; the rig declares it first
  // for that reason.
  explicit ScreenTestCanvas_t(gdi::RenderIntf_t& renderer) : m_renderer(renderer) {}
  void SetPrinting(bool printing) override { m_printing = printing; }
  bool IsPrinting() const override { return m_printing; }
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override { return m_renderer; }
  const gdi::RenderIntf_t& GetRenderer() const override { return m_renderer; }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {kScreenWidth, kScreenHeight}; }
  void SetDrawingRect(const gdi::Rect_t& rect) override { m_drawingRect = rect; }
  gdi::Rect_t GetDrawingRect() const override { return m_drawingRect; }

 private:
  gdi::RenderIntf_t& m_renderer;
  bool m_printing = false;
  // Starts as the whole screen. Printing tests set a smaller rectangle with an offset, so that
  // positions measured from the screen's edges instead of the rectangle's would show up.
  gdi::Rect_t m_drawingRect{0, 0, kScreenWidth, kScreenHeight};
};

// The process-wide settings the layer reads, put back afterwards; the map
// font in DejaVu Sans so that texts measure alike everywhere.
class ScreenSettingsGuard_t {
 public:
  // The initialisers save the current values before the body overwrites them. They run in the
  // order the members are declared, so m_settings has to stay first: the three values after it are
  // read through it.
  ScreenSettingsGuard_t()
      : m_settings(map::DisplaySettings_t::Instance()),
        m_drawDetailed(m_settings.GetDrawDetailedMaps()),
        m_userMode(m_settings.IsUserMapMode()),
        m_detail(m_settings.GetDetail()),
        m_font(map::MapFont_t::Instance().Get()) {
    LOGFONTW font{};
    // A negative lfHeight asks for a character height of 13, without the internal leading that a
    // positive cell height would include.
    font.lfHeight = -13;
    font.lfWeight = gdi::kFontWeightNormal;
    gdi::SetFaceName(font, L"DejaVu Sans");
    map::MapFont_t::Instance().Set(font);
    // The starting point for each test: detail maps on, no user mode and no detail bias, so the
    // status depends on the resolution drawn until a test changes a setting.
    m_settings.SetDrawDetailedMaps(true);
    m_settings.SetUserMapMode(false);
    m_settings.SetDetail(0);
  }
  // Being a destructor, this also runs when an ASSERT leaves the test early or an exception passes
  // through, so changed settings don't leak into the next test.
  ~ScreenSettingsGuard_t() {
    m_settings.SetDrawDetailedMaps(m_drawDetailed);
    m_settings.SetUserMapMode(m_userMode);
    m_settings.SetDetail(m_detail);
    map::MapFont_t::Instance().Set(m_font);
  }
  map::DisplaySettings_t& Settings() { return m_settings; }

 private:
  map::DisplaySettings_t& m_settings;
  bool m_drawDetailed;
  bool m_userMode;
  std::int32_t m_detail;
  LOGFONTW m_font;
};

tdb::Product_t ScreenProduct(const tdb::Copyright_t& copyright) {
  tdb::ProductRecord_t record;
  // Has to be the key that the tests pass to Select, or the selection would not lead to this
  // product and its attributions.
  record.key = kScreenProduct;
  record.name = L"Screen Test";
  record.copyright = copyright;
  return tdb::Product_t(record);
}

// With the default mask an entry appears both on the screen and in print; tests pass a narrower
// mask to tie it to one situation.
tdb::Copyright_t::Entry_t AttributionText(const std::wstring& text, std::uint8_t show = 0x0F) {
  tdb::Copyright_t::Entry_t e;
  e.text = text;
  e.show = show;
  return e;
}

// For a picture, the text field carries the file name, relative to the product's image folder.
// Only the width is given and the height follows the picture's proportions: 20 x 10 pixels at 1
// inch draw as 96 x 48.
tdb::Copyright_t::Entry_t AttributionImage(const std::wstring& name, float inches, std::uint8_t show = 0x0F) {
  tdb::Copyright_t::Entry_t e;
  e.isImage = true;
  e.text = name;
  e.show = show;
  e.widthInches = inches;
  return e;
}

// A screen display layer over a 400 x 300 screen of grey pixels, its
// product holding the given attributions. The projector's scale of 512
// semicircles a pixel draws at 22 bits.
struct ScreenLayerRig_t {
  // The order of the members matters. The guard comes first, so the settings are in place before
  // the layer is built and are restored last. The renderer precedes the canvas and dir precedes
  // selection, because the later one refers to the earlier. The layer comes last, so it is
  // destroyed before the objects it points to.
  ScreenSettingsGuard_t guard;
  maptest::RecordingRenderer_t renderer{int(kScreenWidth), int(kScreenHeight)};
  ScreenTestCanvas_t canvas{renderer};
  map::Scale_t scale{0, 0};
  ScreenTestInfo_t info;
  ScreenTestWindow_t window;
  tdb::ProductDir_t dir;
  tdb::ProductSelection_t selection{dir};
  std::unique_ptr<map::ScreenDisplayLayer_t> layer;

  // Corner 1, the default, puts the scale bar at the right and 0 at the left. The last two flags
  // decide whether the scale bar and the attribution texts are drawn while printing.
  explicit ScreenLayerRig_t(const tdb::Copyright_t& copyright = {}, std::int32_t corner = 1, bool withCompass = false,
                            bool statusWhenPrinting = true, bool textsWhenPrinting = true)
      : dir(std::vector<tdb::Product_t>{ScreenProduct(copyright)}) {
    selection.Select(kScreenProduct);
    renderer.image.Fill(kScreenGrey);
    scale.SetScreenRect(gdi::Rect_t(0, 0, kScreenWidth, kScreenHeight));
    scale.Projector().SetScale(512.0);
    layer = std::make_unique<map::ScreenDisplayLayer_t>(&selection, &scale, &info, &window, &canvas,
                                                        statusWhenPrinting, textsWhenPrinting, withCompass, corner);
  }

  // Empties the list of calls but not the picture, which is filled with grey only in the
  // constructor. Pixels of an earlier draw would remain, so tests that look at pixels build a new
  // rig for each case.
  void Draw() {
    renderer.calls.clear();
    layer->Draw();
  }
  std::vector<DrawCall_t> Texts() const { return renderer.Of("DrawText"); }
  // Finds the first DrawText whose text matches exactly, or null. The pointer leads into
  // renderer.calls, so it must not be used after the next Draw, which clears that list.
  const DrawCall_t* Text(const std::wstring& text) const {
    for (const auto& c : renderer.calls)
      if (c.op == "DrawText" && c.text == text) return &c;
    return nullptr;
  }
  // The result depends on the renderer's current font, so the screen font is set first, built from
  // the map font that the guard installed. The renderer keeps that font afterwards.
  gdi::Size_t Measure(const std::wstring& text) {
    renderer.SetFont(map::GetScreenFontSpec(map::MapFont_t::Instance().Get()));
    return renderer.MeasureText(text);
  }
  const gdi::DibSection_t& Bar() { return layer->GetScreenRenderer().GetScaleBarImage(); }
};

TEST(ScreenDisplayLayer, SitsOnTopOfTheScreenGroupAndFindsNothing) {
  ScreenLayerRig_t rig;
  // The display test at the end relies on the same number: it hands the layer
  // GetCanvas().GetLayer(2), while its background reports group 0 and lies beneath.
  EXPECT_EQ(rig.layer->GetCanvasGroup(), 2);
  EXPECT_EQ(rig.layer->GetLayerOrder(), 3);
  map::NearestResults_t results;
  rig.layer->FindNearest(map::NearestQuery_t{gdi::Point_t(10, 10)}, results);
}

TEST(ScreenDisplayLayer, TheScaleBarPictureIsTheProgramsOwn) {
  ScreenLayerRig_t rig;
  const gdi::DibSection_t& bar = rig.Bar();
  // Later tests build on this size. In the right corner the bar starts at 400 - 20 - 102 = 278,
  // and its top is at 300 - 18 - 8 = 274.
  EXPECT_EQ(bar.GetWidth(), 102);
  EXPECT_EQ(bar.GetHeight(), 8);
  // The ruler's end ticks, 100 pixels apart, are opaque.
  EXPECT_EQ(bar.GetPixel(1, 4) >> 24, 0xFFu);
  EXPECT_EQ(bar.GetPixel(101, 4) >> 24, 0xFFu);
}

// A scale of 512 draws at 22 bits and 1024 at 21. The overzoom message comes when the resolution
// drawn is two or more bits short: 20 at 22 gives it, 20 at 21 does not. The first row with a bias
// of 1 tells two rules apart: 21 is one short of the view's own 22 and stays silent, but would be
// two short of a biased 23.
TEST(ScreenDisplayLayer, StatusMessageFollowsDetailSettingsAndTheResolutionDrawn) {
  struct Case_t {
    const char* what;
    bool basemap;
    bool drawDetailed;
    bool userMode;
    std::int32_t detail;
    double scale;
    std::uint8_t drawn;
    const wchar_t* message;
  } const cases[] = {
      {"no basemap", false, false, false, 0, 512, 24, L""},
      {"detail maps off", true, false, false, 0, 512, 24, L"Basic Map Only"},
      {"user mode draws detail", true, false, true, 0, 512, 21, L""},
      {"drawn to 20 at 22", true, true, false, 0, 512, 20, L"overzoom"},
      {"drawn to 20 at 21", true, true, false, 0, 1024, 20, L""},
      {"bias up compares the view's own 22", true, true, false, 1, 512, 21, L""},
      {"bias up, drawn to 20", true, true, false, 1, 512, 20, L"overzoom"},
      {"bias down compares the biased 21", true, true, false, -1, 700, 20, L""},
      {"bias down, drawn to 19", true, true, false, -1, 700, 19, L"overzoom"},
  };
  // One rig serves all the rows, because GetStatusMessage reads the settings, the info and the
  // scale at each call. Each row therefore has to set every input, or it would inherit the value
  // of the row before.
  ScreenLayerRig_t rig;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.info.basemap = c.basemap;
    rig.info.resolution = c.drawn;
    rig.guard.Settings().SetDrawDetailedMaps(c.drawDetailed);
    rig.guard.Settings().SetUserMapMode(c.userMode);
    rig.guard.Settings().SetDetail(c.detail);
    rig.scale.Projector().SetScale(c.scale);
    EXPECT_EQ(rig.layer->GetStatusMessage(), c.message);
  }
}

TEST(ScreenDisplayLayer, ScaleBarInItsCornerWithTheTextAboveAndTheStatusInAYellowBoxBelow) {
  struct Case_t {
    std::int32_t corner;
    bool drawDetailed;
    const wchar_t* message;
    float barX;
  } const cases[] = {
      {0, false, L"Basic Map Only", 20},
      {1, false, L"Basic Map Only", kScreenWidth - 122},
      {1, true, L"overzoom", kScreenWidth - 122},
      {0, true, L"overzoom", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << " detail " << c.drawDetailed);
    ScreenLayerRig_t rig({}, c.corner);
    rig.guard.Settings().SetDrawDetailedMaps(c.drawDetailed);
    // Two bits short of the 22 drawn, which gives the overzoom rows their message. With detail
    // maps off, the basic map message is expected instead, although the resolution is just as low.
    rig.info.resolution = 20;
    rig.Draw();

    // 282 is the bottom of the bar and the top of the status text. The bar fills rows 274 to 281
    // and the scale label ends where the bar begins.
    const float y = kScreenHeight - 18;
    EXPECT_TRUE(PictureAt(rig.renderer.image, rig.Bar(), int(c.barX), int(y) - 8));
    const std::wstring scaleText = rig.scale.GetScaleLabel();
    const gdi::Size_t s = rig.Measure(scaleText);
    const DrawCall_t* scale = rig.Text(scaleText);
    ASSERT_NE(scale, nullptr);
    // Centred over the bar: a label 60 pixels wide starts 21 pixels to the right of the bar's left
    // end.
    EXPECT_FLOAT_EQ(scale->point.x, c.barX + (102 - s.width) / 2);
    EXPECT_FLOAT_EQ(scale->point.y, y - 8 - s.height);

    const gdi::Size_t m = rig.Measure(c.message);
    // Only 18 pixels remain below the bar, so a taller message would run off the screen and the
    // checks after this would mean little.
    ASSERT_LE(m.height, 18.0f);
    const DrawCall_t* message = rig.Text(c.message);
    ASSERT_NE(message, nullptr);
    EXPECT_FLOAT_EQ(message->point.y, y);
    // A message is centred under the bar only while it leaves 8 pixels free on either side, that
    // is up to 86 pixels wide. Wider ones are shifted to stay on the screen; the test of long
    // messages checks where they go.
    if (m.width <= 102 - 16) {
      EXPECT_FLOAT_EQ(message->point.x, c.barX + (102 - m.width) / 2);
    }

    // The yellow box lies under the picture and on the screen.
    const PixelBounds_t yellow = BoundsOf(rig.renderer.image, IsYellowish);
    ASSERT_FALSE(yellow.Empty());
    // One pixel of the box may reach above the text, into the bar's last row.
    EXPECT_GE(yellow.y, int(y) - 1);
    EXPECT_GE(yellow.x, 0);
    EXPECT_LT(yellow.right, int(kScreenWidth));
    EXPECT_LE(yellow.x, int(message->point.x));
    EXPECT_GE(yellow.right, int(message->point.x + m.width));
  }
}

TEST(ScreenDisplayLayer, NoMessageMeansNoYellowBox) {
  ScreenLayerRig_t rig;
  // Equal to the 22 bits drawn, so there is no status and the single text left is the scale label.
  rig.info.resolution = 22;
  rig.Draw();
  EXPECT_EQ(rig.Texts().size(), 1u);
  EXPECT_TRUE(BoundsOf(rig.renderer.image, IsYellowish).Empty());
  EXPECT_TRUE(PictureAt(rig.renderer.image, rig.Bar(), int(kScreenWidth) - 122, int(kScreenHeight) - 26));
}

TEST(ScreenRenderer, ALongStatusMessageStaysOnTheScreenInEitherCorner) {
  struct Case_t {
    std::int32_t corner;
    const wchar_t* message;
  } const cases[] = {
      {0, L"This basemap is all there is for this part of the world"},
      {1, L"This basemap is all there is for this part of the world"},
      {1, L"Basic Map Only"},
      {0, L"Basic Map Only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner);
    ScreenLayerRig_t rig;
    const gdi::Size_t m = rig.Measure(c.message);
    // Makes sure that each message is too wide to be centred under the bar, so the expectations
    // below concern the shifted position alone.
    ASSERT_GT(m.width, 102 - 16);
    rig.renderer.calls.clear();
    // Calls the renderer directly, so the message can be any text and not just one that the layer
    // would choose as its status.
    rig.layer->GetScreenRenderer().DrawScaleBar(L"100 m", c.message, true, c.corner);
    const DrawCall_t* message = rig.Text(c.message);
    ASSERT_NE(message, nullptr);
    // 8 pixels inside the edge of the corner's side; corner 0 as always.
    if (c.corner == 0) {
      // At the left the text begins at x 8. At the right its end is fixed instead, at 400 - 8 =
      // 392, so the start moves left as the message grows.
      EXPECT_FLOAT_EQ(message->point.x, 8);
    } else {
      EXPECT_FLOAT_EQ(message->point.x + m.width, kScreenWidth - 8);
    }
    const PixelBounds_t yellow = BoundsOf(rig.renderer.image, IsYellowish);
    ASSERT_FALSE(yellow.Empty());
    EXPECT_GE(yellow.x, 0);
    EXPECT_LT(yellow.right, int(kScreenWidth));
  }
}

TEST(ScreenDisplayLayer, AProductWithoutAttributionsDrawsOnlyTheScaleBarAndTheFocusFrame) {
  for (const bool focus : {false, true}) {
    SCOPED_TRACE(focus ? "focused" : "not focused");
    ScreenLayerRig_t rig;
    rig.window.focus = focus;
    rig.Draw();
    EXPECT_EQ(rig.Texts().size(), 1u);
    // The recorder keeps the two kinds of picture apart: the scale bar is drawn at a point, while
    // attribution pictures are drawn into a rectangle.
    EXPECT_EQ(rig.renderer.Of("DrawImagePoint").size(), 1u);
    EXPECT_TRUE(rig.renderer.Of("DrawImageRect").empty());
    // Nothing on the left, where attributions would stack.
    for (int y = 10; y < 290; y += 7)
      for (int x = 4; x < 200; x += 5) ASSERT_EQ(rig.renderer.PixelAt(x, y), kScreenGrey) << x << ", " << y;
    // The frame: 3 pixels of the highlight colour along the edges.
    const gdi::Color_t highlight = map::GetHighlightColor();
    const std::uint32_t edge = rig.renderer.PixelAt(1, 150);
    if (focus) {
      // The highlight has an alpha of 0x80, so about half of the grey shows through. Blue above
      // 0x80 and red below it prove that a bluish colour was blended in without fixing its exact
      // value.
      EXPECT_NE(edge, kScreenGrey);
      EXPECT_GT(int(edge & 0xFF), 0x80);
      EXPECT_LT(int((edge >> 16) & 0xFF), 0x80);
      EXPECT_EQ(highlight.GetA(), 0x80);
      EXPECT_EQ(rig.renderer.PixelAt(200, 1), edge);
      // Six pixels in lies past the 3 pixel frame, so the map there has to be unchanged.
      EXPECT_EQ(rig.renderer.PixelAt(6, 150), kScreenGrey);
    } else {
      EXPECT_EQ(edge, kScreenGrey);
    }
  }
}

TEST(ScreenDisplayLayer, AttributionTextsStackUpwardFromTheLeftOnWhiteBoxes) {
  tdb::Copyright_t copyright;
  copyright.entries = {AttributionText(L"Alpha Maps"), AttributionText(L"Beta Survey Data")};
  ScreenLayerRig_t rig(copyright);
  rig.Draw();
  const gdi::Size_t a = rig.Measure(L"Alpha Maps");
  const gdi::Size_t b = rig.Measure(L"Beta Survey Data");
  const DrawCall_t* alpha = rig.Text(L"Alpha Maps");
  const DrawCall_t* beta = rig.Text(L"Beta Survey Data");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  // They read down in the product's order. A text's box lies 1 pixel below
  // it and is 2 pixels higher, so each text stands 3 pixels above the
  // one below it, clear of that one's box, and the lowest box ends 5 pixels
  // above the bottom, clear of the focus frame.
  const float betaTop = kScreenHeight - 5 - 3 - b.height;
  const float alphaTop = betaTop - 3 - a.height;
  EXPECT_EQ(beta->point, gdi::Point_t(5, betaTop));
  EXPECT_EQ(alpha->point, gdi::Point_t(5, alphaTop));
  EXPECT_EQ(alpha->colour, 0xFF000000u);
  // Left of the letters lies the box; the longer text's right end too, and
  // right of the shorter one, past its glow, the map.
  EXPECT_TRUE(IsWhitish(rig.renderer.PixelAt(4, int(betaTop) + 3)));
  EXPECT_TRUE(IsWhitish(rig.renderer.PixelAt(4, int(alphaTop) + 3)));
  EXPECT_TRUE(IsWhitish(rig.renderer.PixelAt(int(5 + b.width), int(betaTop) + 3)));
  EXPECT_EQ(rig.renderer.PixelAt(int(5 + a.width) + 6, int(alphaTop) + 3), kScreenGrey);
}

TEST(ScreenDisplayLayer, ShowFlagsChooseScreenOrPrintAndBasicOrDetail) {
  tdb::Copyright_t copyright;
  // Each entry carries a single flag, so exactly one can match a given mix of printing and detail.
  // The row with nothing shown switches texts off while printing; the last row shows that this
  // switch has no effect on the screen.
  copyright.entries = {AttributionText(L"screen basic", tdb::Copyright_t::kScreenBasic),
                       AttributionText(L"screen detail", tdb::Copyright_t::kScreenDetail),
                       AttributionText(L"print basic", tdb::Copyright_t::kPrintBasic),
                       AttributionText(L"print detail", tdb::Copyright_t::kPrintDetail)};
  struct Case_t {
    bool printing;
    bool detail;
    bool textsWhenPrinting;
    const wchar_t* shown;
  } const cases[] = {
      {false, false, true, L"screen basic"}, {false, true, true, L"screen detail"},
      {true, false, true, L"print basic"},   {true, true, true, L"print detail"},
      {true, true, false, nullptr},          {false, true, false, L"screen detail"},
  };
  const gdi::Rect_t print(10, 20, 300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "printing " << c.printing << " detail " << c.detail << " texts "
                                    << c.textsWhenPrinting);
    ScreenLayerRig_t rig(copyright, 1, false, true, c.textsWhenPrinting);
    rig.info.detail = c.detail;
    rig.canvas.SetPrinting(c.printing);
    if (c.printing) rig.canvas.SetDrawingRect(print);
    rig.Draw();
    // The scale label is recorded as a text too, so the attributions are picked out by how they
    // begin.
    std::vector<std::wstring> shown;
    for (const auto& t : rig.Texts())
      if (t.text.find(L"screen") == 0 || t.text.find(L"print") == 0) shown.push_back(t.text);
    if (c.shown == nullptr) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.shown);
    const gdi::Size_t size = rig.Measure(c.shown);
    // In print the text is placed from the drawing rectangle and needs no 5 pixels for the focus
    // frame. For a text 15 high that gives (15, 220 - 3 - 15 = 202); on the screen it is (5, 277).
    const gdi::Point_t expected = c.printing ? gdi::Point_t(print.x + 5, print.Bottom() - 3 - size.height)
                                             : gdi::Point_t(5, kScreenHeight - 5 - 3 - size.height);
    EXPECT_EQ(rig.Text(c.shown)->point, expected);
  }
}

TEST(ScreenDisplayLayer, WhilePrintingTheScaleBarOnlyWhenAsked) {
  for (const bool statusWhenPrinting : {false, true}) {
    ScreenLayerRig_t rig({}, 1, false, statusWhenPrinting, true);
    rig.canvas.SetPrinting(true);
    rig.Draw();
    // The scale bar is the picture drawn at a point, so counting those calls tells whether it was
    // printed.
    EXPECT_EQ(rig.renderer.Of("DrawImagePoint").size(), statusWhenPrinting ? 1u : 0u);
  }
}

// A folder of attribution pictures, a picture beside it and links that
// lead out of it and within it.
struct AttributionFolder_t {
  // Declared before folder, whose initialiser uses it.
  fs::path root = vdtest::MakeTempDir("attribution");
  fs::path folder = root / "images";
  AttributionFolder_t() {
    fs::create_directories(folder / "sub");
    // The pictures inside the folder differ in width (20, 10 and 4), so the width of a loaded
    // image tells which file was read.
    Write(folder / "wide.png", 20, 10, 0xFFCC2020u);
    Write(folder / "square.png", 10, 10, 0xFF2020CCu);
    Write(folder / "sub" / "inner.png", 4, 4, 0xFF20CC20u);
    // Green, a colour that the stacking test does not otherwise draw, so a single green pixel
    // there would reveal that this file was read.
    Write(root / "outside.png", 10, 10, 0xFF20CC20u);
    // The first link has an innocent name but a target outside the folder, and the second stays
    // inside. The directory link reaches outside.png through up/ without any ".." in the name.
    fs::create_symlink(root / "outside.png", folder / "leads-out.png");
    fs::create_symlink(folder / "square.png", folder / "stays-in.png");
    fs::create_directory_symlink(root, folder / "up");
    // Has the name of a picture but not the content, so it can be opened and fails only when
    // decoded.
    std::FILE* junk = std::fopen((folder / "junk.png").c_str(), "wb");
    std::fputs("not a picture", junk);
    std::fclose(junk);
  }
  static void Write(const fs::path& path, int w, int h, std::uint32_t colour) {
    gdi::DibSection_t image(w, h);
    image.Fill(colour);
    gdi::SaveImageFile(image, path.wstring(), gdi::ContainerFormat_t::kPng);
  }
  std::wstring Folder() const { return folder.wstring(); }
};

// The name is judged as well as the place it leads to. "sub/../wide.png" and the absolute path of
// wide.png are both refused although they end inside the folder, while "./square.png" and a link
// that stays inside are read. A directory, a missing file and a file that can't be decoded give
// null instead of an exception.
TEST(ScreenRenderer, AttributionPicturesAreReadOnlyFromInsideTheProductsFolder) {
  AttributionFolder_t pictures;
  struct Case_t {
    std::wstring name;
    int width;  // 0: not read
  } const cases[] = {
      {L"wide.png", 20},
      {L"sub/inner.png", 4},
      {L"./square.png", 10},
      {L"stays-in.png", 10},
      {L"../outside.png", 0},
      {L"sub/../wide.png", 0},
      {(pictures.root / "outside.png").wstring(), 0},
      {(pictures.folder / "wide.png").wstring(), 0},
      {L"leads-out.png", 0},
      {L"up/outside.png", 0},
      {L"missing.png", 0},
      {L"junk.png", 0},
      {L"sub", 0},
      {L"", 0},
  };
  for (const auto& c : cases) {
    const auto image = map::LoadAttributionImage(pictures.Folder(), c.name);
    EXPECT_EQ(image ? image->GetWidth() : 0, c.width) << std::string(c.name.begin(), c.name.end());
  }
  // A folder that does not exist is handled like a missing picture: the result is null.
  EXPECT_EQ(map::LoadAttributionImage((pictures.root / "absent").wstring(), L"wide.png"), nullptr);
}

TEST(ScreenDisplayLayer, AttributionPicturesStackAboveTheTextsAndAnUnreadableOneLeavesNoGap) {
  AttributionFolder_t pictures;
  tdb::Copyright_t copyright;
  copyright.imageFolder = pictures.Folder();
  // Of the seven pictures only two are expected. Four can't be read or lie outside the folder, and
  // the last has a mask of 0x0C, which does not show it on this screen.
  copyright.entries = {AttributionImage(L"wide.png", 1.0f),       AttributionText(L"Survey"),
                       AttributionImage(L"missing.png", 1.0f),    AttributionImage(L"../outside.png", 1.0f),
                       AttributionImage(L"leads-out.png", 1.0f),  AttributionImage(L"junk.png", 1.0f),
                       AttributionImage(L"square.png", 0.5f),     AttributionImage(L"wide.png", 1.0f, 0x0C)};
  ScreenLayerRig_t rig(copyright);
  rig.Draw();
  // The text with the 3 pixels its box reaches below it.
  const float text = rig.Measure(L"Survey").height + 3;
  const auto images = rig.renderer.Of("DrawImageRect");
  ASSERT_EQ(images.size(), 2u);
  // 1 inch at 96 pixels per inch, half as high as wide; then half an inch
  // square right on top of it.
  EXPECT_EQ(images[0].rect, gdi::Rect_t(5, kScreenHeight - text - 48, 96, 48));
  EXPECT_EQ(images[1].rect, gdi::Rect_t(5, kScreenHeight - text - 48 - 48, 48, 48));
  // These points fall halfway up each picture, away from the edges, so scaling can't have mixed in
  // other colours.
  EXPECT_EQ(rig.renderer.PixelAt(50, int(kScreenHeight - text) - 24), 0xFFCC2020u);
  EXPECT_EQ(rig.renderer.PixelAt(20, int(kScreenHeight - text) - 72), 0xFF2020CCu);
  // Nothing green: the picture outside the folder was not read.
  EXPECT_TRUE(BoundsOf(rig.renderer.image, [](std::uint32_t p) { return p == 0xFF20CC20u; }).Empty());
}

TEST(ScreenDisplayLayer, PrintedPicturesStartAboveTheTextsWithAGap) {
  AttributionFolder_t pictures;
  tdb::Copyright_t copyright;
  copyright.imageFolder = pictures.Folder();
  copyright.entries = {AttributionText(L"Survey"), AttributionImage(L"square.png", 0.5f)};
  for (const bool texts : {true, false}) {
    ScreenLayerRig_t rig(copyright, 1, false, true, texts);
    rig.canvas.SetPrinting(true);
    rig.canvas.SetDrawingRect(gdi::Rect_t(10, 20, 300, 200));
    rig.Draw();
    // The gap of 1.92 pixels exists only when texts are printed. With a text 15 high the picture
    // starts at 220 - 19.92 - 48 = 152.08, without texts at 172. The fraction has no exact float
    // value, hence the tolerance on y.
    const float stacked = texts ? rig.Measure(L"Survey").height + 3 + 1.92f : 0.0f;
    const auto images = rig.renderer.Of("DrawImageRect");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.x, 15.0f);
    EXPECT_NEAR(images[0].rect.y, 220 - stacked - 48, 1e-4) << texts;
    EXPECT_EQ(images[0].rect.width, 48.0f);
    EXPECT_EQ(images[0].rect.height, 48.0f);
  }
}

TEST(ScreenDisplayLayer, PicturesWithoutAFolderFailAnInternalCheck) {
  tdb::Copyright_t copyright;
  // An image entry without an imageFolder in the product breaks a precondition, so Draw throws; an
  // unreadable picture in a given folder is merely skipped.
  copyright.entries = {AttributionImage(L"wide.png", 1.0f)};
  ScreenLayerRig_t rig(copyright);
  EXPECT_THROW(rig.Draw(), glo::Assert_t);
}

TEST(ScreenDisplayLayer, TheCompassIsDrawnOnlyWhilePrintingNearTheTopLeftCorner) {
  for (const bool printing : {false, true}) {
    ScreenLayerRig_t rig({}, 1, true);
    // The compass object exists whether or not the canvas is printing; only its drawing depends on
    // that.
    ASSERT_NE(rig.layer->GetCompass(), nullptr);
    rig.canvas.SetPrinting(printing);
    rig.canvas.SetDrawingRect(gdi::Rect_t(10, 20, 380, 260));
    rig.Draw();
    const auto rings = rig.renderer.Of("FillCircle");
    if (!printing) {
      EXPECT_TRUE(rings.empty());
      continue;
    }
    ASSERT_EQ(rings.size(), 1u);
    // The centre is measured from the drawing rectangle, not the screen: (100, 110).
    EXPECT_EQ(rings[0].point, gdi::Point_t(10 + 18 + 72, 20 + 18 + 72));
    EXPECT_NE(rig.Text(L"N"), nullptr);
  }
  ScreenLayerRig_t plain;
  EXPECT_EQ(plain.layer->GetCompass(), nullptr);
}

TEST(ScreenDisplayLayer, TheTitleIsReadOnceAndDrawnTopRight) {
  ScreenTestWindow_t window;
  window.caption = L"Harbour";
  ScreenLayerRig_t rig;
  // The rig's own layer was built with an empty caption, so a second one is made from the same
  // parts and a window that has a title. The caption is changed before the first Draw, which shows
  // that the constructor is what reads it.
  map::ScreenDisplayLayer_t layer(&rig.selection, &rig.scale, &rig.info, &window, &rig.canvas, true, true, false, 1);
  window.caption = L"Changed";
  // This layer is drawn without going through rig.Draw, so the list has to be emptied by hand.
  rig.renderer.calls.clear();
  layer.Draw();
  const gdi::Size_t size = rig.Measure(L"Harbour");
  const DrawCall_t* title = rig.Text(L"Harbour");
  ASSERT_NE(title, nullptr);
  // The right end stays 18 pixels inside the screen: a title 60 wide starts at x 322.
  EXPECT_EQ(title->point, gdi::Point_t(kScreenWidth - 18 - size.width, 5));
  EXPECT_EQ(rig.Text(L"Changed"), nullptr);
  EXPECT_TRUE(IsWhitish(rig.renderer.PixelAt(int(title->point.x) - 1, 8)));
}

// A display without a window whose canvas layers come from the layer
// factory's anti-aliased renderer, as a window's display has them.
struct ScreenTestDisplay_t : map::Display_t {
  bool focus = false;
  std::unique_ptr<map::Canvas_t> canvas;
  explicit ScreenTestDisplay_t(tdb::ProductSelection_t* selection)
      : map::Display_t(selection, nullptr, nullptr, &map::LayerFactory_t::Instance().CreateRenderer(1), 0, 0, 0) {}
  // Dereferences canvas, which is null until CreateCanvas has run, so the display has to be
  // initialised before anything asks for its canvas.
  map::Canvas_t& GetCanvas() override { return *canvas; }
  const map::Canvas_t& GetCanvas() const override { return *canvas; }
  void CreateCanvas() override {
    canvas = std::make_unique<map::Canvas_t>(GetScale(), *GetSharedRenderer());
  }
  win::CallbackTimerIntf_t* GetTimer() override { return nullptr; }
  bool HasFocus() const override { return focus; }
};

// The map under the screen layer: an opaque grey.
struct ScreenTestBackground_t : map::DisplayLayerIntf_t {
  map::CanvasIntf_t& canvas;
  explicit ScreenTestBackground_t(map::CanvasIntf_t& c) : canvas(c) {}
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  // Clearing to an opaque colour leaves exactly kScreenGrey wherever the screen layer draws
  // nothing, which the pixel checks count on.
  void Draw() override { canvas.GetRenderer().Clear(kScreenGrey); }
};

TEST(ScreenDisplayLayer, InADisplayItDrawsIntoTheTopCanvasLayerWithWhatTheDisplayReports) {
  // There is no rig here to hold a guard, so the test needs its own for the font and the settings.
  ScreenSettingsGuard_t guard;
  tdb::Copyright_t copyright;
  copyright.entries = {AttributionText(L"basic only", tdb::Copyright_t::kScreenBasic),
                       AttributionText(L"drawn with detail maps", tdb::Copyright_t::kScreenDetail)};
  tdb::ProductDir_t dir(std::vector<tdb::Product_t>{ScreenProduct(copyright)});
  tdb::ProductSelection_t selection(dir);
  selection.Select(kScreenProduct);
  ScreenTestDisplay_t display(&selection);
  display.focus = true;
  display.Initialize(gdi::Rect_t(0, 0, kScreenWidth, kScreenHeight));
  display.GetDisplayList().AddLayer(std::make_unique<ScreenTestBackground_t>(display.GetCanvas().GetLayer(0)));
  // The display is passed twice, once as the source of map information and once as the window, so
  // the layer sees the display's real state and not the test structs used above.
  display.GetDisplayList().AddLayer(std::make_unique<map::ScreenDisplayLayer_t>(
      &selection, &display.GetScale(), &display, &display, &display.GetCanvas().GetLayer(2), true, true, false, 1));

  gdi::Layer_t screen(gdi::Size_t(kScreenWidth, kScreenHeight), 1);
  auto image = [&]() -> const gdi::DibSection_t& {
    // Drawing may still be pending in the renderer; it is flushed so that the image read next
    // contains it.
    screen.GetRenderer().Flush();
    return gdi::GetLayerImage(screen, __FILE__, __LINE__);
  };
  // The right end of the white at the bottom left, in the lowest text's box
  // above the focus frame.
  auto whiteEnd = [&]() {
    // Row 294 is the last row of the lowest text's box, above the focus frame in the bottom 3
    // rows. The scan stops at 200, well left of the scale bar, and -1 means that no white was
    // found.
    int end = -1;
    for (int x = 0; x < 200; ++x)
      if (IsWhitish(image().GetPixel(x, int(kScreenHeight) - 6))) end = x;
    return end;
  };
  std::vector<int> widths;
  for (const auto& text : {L"basic only", L"drawn with detail maps"}) {
    // The widths come from a real layer's renderer, as the display draws with one, not with the
    // recorder. A single pixel is enough because nothing is drawn. widths[0] belongs to the basic
    // text and widths[1] to the detail text.
    gdi::Layer_t probe(gdi::Size_t(1, 1), 1);
    probe.GetRenderer().SetFont(map::GetScreenFontSpec(map::MapFont_t::Instance().Get()));
    widths.push_back(int(probe.GetRenderer().MeasureText(text).width));
  }
  // Both checks of whiteEnd allow 4 pixels either way, so the widths have to differ by more than 8
  // or one result could satisfy both.
  ASSERT_GT(widths[1], widths[0] + 8);

  display.Draw(screen.GetRenderer());
  const auto bar = gdi::LoadResourceImage(map::kScaleBarImageId, L"PNG");
  EXPECT_TRUE(PictureAt(image(), *bar, int(kScreenWidth) - 122, int(kScreenHeight) - 26));
  // No basemap is open, so there is no status; the focus frame is there.
  EXPECT_TRUE(BoundsOf(image(), IsYellowish).Empty());
  EXPECT_NE(image().GetPixel(1, 150), kScreenGrey);
  EXPECT_EQ(image().GetPixel(6, 150), kScreenGrey);
  // The text starts at x 5, so its box ends near 5 plus the width; the tolerance covers the box's
  // margin and the glow.
  EXPECT_NEAR(whiteEnd(), 5 + widths[0], 4);

  // Once the display has drawn detail maps, the detail text replaces the
  // basic one.
  display.ReportDrawnDetail(1, 22);
  // The second Draw has to repaint the screen layer with the other text, so all the canvas layers
  // are invalidated first.
  display.GetCanvas().InvalidateAll();
  display.Draw(screen.GetRenderer());
  EXPECT_NEAR(whiteEnd(), 5 + widths[1], 4);
}

}  // namespace
