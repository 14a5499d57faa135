// Billboards, map labels and their pictures.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "gdi/GDI_DibSection.h"
#include "map/render/MAP_FontCache.h"
#include "map/render/MAP_Label.h"
#include "map/tests/MAP_DrawingTestSupport.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_MapLabel.h"
#include "OGL_TestSupport.h"

namespace {

using ogl::Point3_t;
using ogltest::GlRecorder_t;

// A billboard whose picture is a blank of the texture size.
class BlankBillboard_t : public ogl::Billboard_t {
 public:
  // The sizes reach the base class only when the texture is loaded, so CreateTexture() has to run
  // before BuildGeometry().
  BlankBillboard_t(const ogl::Scale_t& camera, std::int32_t anchor, int w, int h, int tw, int th,
                   const Point3_t& hotSpot = {})
      : ogl::Billboard_t(ogltest::kScaleBase, camera, anchor, false, {}, {}, hotSpot, false),
        m_w(w), m_h(h), m_tw(tw), m_th(th) {}
  void CreateTexture() override { m_texture.Load(gdi::DibSection_t(m_tw, m_th), m_w, m_h); }

 private:
  int m_w, m_h, m_tw, m_th;
};

// Turns four x, y pairs into the vertices of a flat quad: -20, -8 becomes -16, -6.4, 0. The
// product is formed in double and narrowed last, because the tests compare the floats exactly. The
// list must hold eight numbers, as the iterator is not checked against its end.
std::vector<float> Corners(std::initializer_list<double> xy) {
  std::vector<float> out;
  auto it = xy.begin();
  for (int i = 0; i < 4; ++i) {
    const double x = *it++, y = *it++;
    out.insert(out.end(), {float(x * 0.8), float(y * 0.8), 0.0f});
  }
  return out;
}

// Each entry of the table places the same 41 by 17 picture differently about its point. The halves
// are cut to whole numbers, so the centred kind 2 spans -20 to 20, one less than the picture's
// width.
TEST(Billboard, TheAnchorTableWithTruncatedHalves) {
  GlRecorder_t gl(false);
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  const double W = 41, H = 17;  // halves 20 and 8
  const std::vector<std::vector<float>> expected = {
      Corners({0, -H, W, -H, 0, 0, W, 0}),           Corners({0, 0, W, 0, 0, H, W, H}),
      Corners({-20, -8, 20, -8, -20, 8, 20, 8}),     Corners({-20, -H, 20, -H, -20, 0, 20, 0}),
      Corners({-20, 0, 20, 0, -20, H, 20, H}),       Corners({-W, -H, 0, -H, -W, 0, 0, 0}),
      Corners({-W, 0, 0, 0, -W, H, 0, H}),           Corners({-3, -4, W - 3, -4, -3, H - 4, W - 3, H - 4}),
  };
  for (std::int32_t kind = 0; kind < 8; ++kind) {
    // Every kind gets the hot spot (3, 4), yet only kind 7 uses it: x runs from -3 to 41 - 3 = 38
    // and y from -4 to 17 - 4 = 13.
    BlankBillboard_t board(*camera, kind, 41, 17, 41, 17, {3, 4, 0});
    board.CreateTexture();
    board.BuildGeometry();
    EXPECT_EQ(board.GetGeometry().vertices, expected[std::size_t(kind)]) << kind;
    EXPECT_EQ(board.GetGeometry().texCoords, (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0})) << kind;
    ASSERT_EQ(board.GetGeometry().strips.size(), 1u);
    EXPECT_EQ(board.GetGeometry().strips[0].indices, (std::vector<std::uint16_t>{2, 0, 3, 1}));
  }
}

TEST(Billboard, ALabelOf40By17InA64By32PictureKeepsItsContentSize) {
  GlRecorder_t gl(false);
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  ogl::MapLabel_t label(*camera, ogltest::kScaleBase, {}, {});
  // The bitmap is larger than its content, and the quad must follow the content: texture
  // coordinates stop at 40 / 64 = 0.625 and 17 / 32 = 0.53125, and the corners use the halves 20
  // and 8.
  label.SetPicture(std::make_unique<gdi::DibSection_t>(64, 32), 40, 17);
  label.CreateTexture();
  label.BuildGeometry();
  EXPECT_EQ(label.GetTexture().GetContentWidth(), 40);
  EXPECT_EQ(label.GetTexture().GetContentHeight(), 17);
  EXPECT_EQ(label.GetGeometry().vertices, Corners({-20, -8, 20, -8, -20, 8, 20, 8}));
  EXPECT_EQ(label.GetGeometry().texCoords,
            (std::vector<float>{0, 17.0f / 32, 40.0f / 64, 17.0f / 32, 0, 0, 40.0f / 64, 0}));
}

TEST(Billboard, TheSizeFactorIsTheDepthOverTheTargetDistanceAndOneWithoutADistance) {
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  const gdi::DibSection_t image(2, 2);
  // The camera looks down from 1000 above its target, so a point raised by 600 has depth 400 and
  // factor 400 / 1000 = 0.4. The far marker lies off the axis and still gives 1, as depth is
  // measured along the view direction and not as straight distance.
  ogl::ElevationMarker_t far(ogltest::kScaleBase, *camera, image, 2, false, true, {5, 5, 0}, {});
  ogl::ElevationMarker_t near(ogltest::kScaleBase, *camera, image, 2, false, true, {5, 5, 600}, {});
  EXPECT_FLOAT_EQ(far.GetSizeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(near.GetSizeFactor(), 0.4f);
  // A camera standing on its target.
  ogl::PerspectiveProjector_t::Setup_t setup;
  setup.latitudeScale = setup.longitudeScale = ogltest::kUnitsPerSemicircle;
  ogl::Scale_t onTarget(ogltest::kScaleBase, std::make_unique<ogl::PerspectiveProjector_t>(setup));
  ogl::ElevationMarker_t marker(ogltest::kScaleBase, onTarget, image, 2, false, true, {5, 5, 5}, {});
  // A target distance of zero cannot divide the depth, so the factor falls back to exactly 1.
  EXPECT_EQ(marker.GetSizeFactor(), 1.0f);
}

TEST(Billboard, ShieldSizesAndTextColours) {
  // The width is the text's plus 6 but at least 32, and the height stays 32: 27 gives 33, while 26
  // and 3 both give 32.
  EXPECT_EQ(ogl::ShieldSize(27.0f), gdi::Size_t(33.0f, 32.0f));
  EXPECT_EQ(ogl::ShieldSize(26.0f), gdi::Size_t(32.0f, 32.0f));
  EXPECT_EQ(ogl::ShieldSize(3.0f), gdi::Size_t(32.0f, 32.0f));
  const std::uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
  const std::pair<std::int32_t, std::uint32_t> cases[] = {{0, white}, {1, white}, {2, white}, {3, black},
                                                          {4, black}, {5, white}, {6, black}, {7, black},
                                                          {9, white}};
  for (const auto& [kind, colour] : cases) EXPECT_EQ(ogl::ShieldTextColour(kind).GetValue(), colour) << kind;
}

// fonts is built from products and the font store base, so it has to be declared after products.
struct LabelPictures : ::testing::Test, maptest::MapFontStore_t {
  maptest::Products_t products;
  map::FontCache_t fonts{products.selection, *mapFont};
  ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  static map::Label_t Label(std::int32_t kind, const std::wstring& text) {
    map::Label_t label;
    label.kind = kind;
    label.text = text;
    label.position = geo::Position_t(100, 200);
    return label;
  }
  // Counts pixels that differ from 0, so half-transparent edge pixels count as well as solid ones.
  static int Opaque(const gdi::DibSection_t& picture) {
    int n = 0;
    for (int i = 0; i < picture.GetPixelCount(); ++i) n += picture.GetPixels()[i] != 0;
    return n;
  }
  void TearDown() override { ogl::TextureCaps_t::Forget(); }
};

TEST_F(LabelPictures, TextLabelsTakeTheirMeasureAndPowersOfTwoWhenRequired) {
  for (const bool powers : {false, true}) {
    GlRecorder_t gl(false);
    // A recorder that refuses 15 by 5, neither being a power of two, has to make the label round
    // its bitmap up; with a width of 0 the bitmap keeps its natural size. Forget() must run
    // between the passes, or the second would go by the first one's answer.
    gl.rejectWidth = powers ? 15 : 0;
    gl.rejectHeight = 5;
    ogl::TextureCaps_t::Forget();
    ogl::MapLabel_t label(*camera, ogltest::kScaleBase, {}, {});
    map::Label_t text = Label(1, L"Harbour Road");
    label.SetLabel(text, fonts);
    ASSERT_NE(label.GetPicture(), nullptr);
    const int w = int(label.GetContentWidth()), h = int(label.GetContentHeight());
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 5);
    EXPECT_EQ(label.GetSortKey(), geo::Position_t(100, 200));
    if (powers) {
      // A size equal to its own next power of two is one already. Before rounding, the bitmap
      // needs one column and one row more than the content, hence w + 1.
      EXPECT_EQ(label.GetPicture()->GetWidth(), ogl::TextureCaps_t::NextPowerOfTwo(label.GetPicture()->GetWidth()));
      EXPECT_EQ(label.GetPicture()->GetHeight(), ogl::TextureCaps_t::NextPowerOfTwo(label.GetPicture()->GetHeight()));
      EXPECT_GE(label.GetPicture()->GetWidth(), w + 1);
    } else {
      EXPECT_EQ(label.GetPicture()->GetWidth(), w + 1);
      EXPECT_EQ(label.GetPicture()->GetHeight(), h + 1);
    }
    EXPECT_GT(Opaque(*label.GetPicture()), 20);
  }
}

TEST_F(LabelPictures, ShieldsAroundTheTextAndTextAloneForAKindWithoutAShield) {
  GlRecorder_t gl(false);
  ogl::TextureCaps_t::Forget();
  ogl::MapLabel_t narrow(*camera, ogltest::kScaleBase, {}, {}), wide(*camera, ogltest::kScaleBase, {}, {}),
      bare(*camera, ogltest::kScaleBase, {}, {});
  map::Label_t a = Label(2, L"95"), b = Label(5, L"Trans-Canada 1"), c = Label(9, L"95");
  narrow.SetLabel(a, fonts);
  wide.SetLabel(b, fonts);
  bare.SetLabel(c, fonts);
  EXPECT_EQ(narrow.GetContentWidth(), 32.0f);
  EXPECT_EQ(narrow.GetContentHeight(), 32.0f);
  EXPECT_GT(wide.GetContentWidth(), 32.0f);
  // A shielded label has no spare column: its bitmap is as wide as its content, unlike the w + 1
  // of a text label.
  EXPECT_EQ(wide.GetPicture()->GetWidth(), int(wide.GetContentWidth()));
  EXPECT_EQ(wide.GetContentHeight(), 32.0f);
  // Kind 9 has no shield picture: only the text is drawn.
  ASSERT_NE(bare.GetPicture(), nullptr);
  EXPECT_EQ(bare.GetContentWidth(), 32.0f);
  EXPECT_GT(Opaque(*bare.GetPicture()), 0);
  EXPECT_LT(Opaque(*bare.GetPicture()), Opaque(*narrow.GetPicture()));
}

TEST_F(LabelPictures, KindEightDrawsNothing) {
  GlRecorder_t gl(false);
  ogl::MapLabel_t label(*camera, ogltest::kScaleBase, {}, {});
  map::Label_t nothing = Label(8, L"none");
  label.SetLabel(nothing, fonts);
  EXPECT_EQ(label.GetPicture(), nullptr);
  label.Draw();
  // The second draw shows that a label without a picture does not try for a texture later either.
  label.Draw();
  EXPECT_EQ(gl.Count("DrawElements"), 0u);
  EXPECT_EQ(gl.Count("GenTextures"), 0u);
  EXPECT_EQ(gl.Count("Enable"), 0u);
  // What is pushed has to be popped even when nothing is drawn, or the matrix stack would grow
  // with each such label.
  EXPECT_EQ(gl.Count("PushMatrix"), gl.Count("PopMatrix"));
}

TEST(Billboard, DrawingSwitchesDepthTestingOffForTheQuadOnlyAndFacesTheCamera) {
  GlRecorder_t gl(false);
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  const gdi::DibSection_t image(8, 8);
  ogl::ElevationMarker_t marker(ogltest::kScaleBase, *camera, image, 2, false, true, {1, 2, 3}, {});
  marker.Draw();
  const std::vector<std::string> names = gl.Names();
  // Finds the first call of that name whose first argument matches, or which has no arguments. Not
  // found gives calls.size(), which is why draw is first asserted to lie below it.
  const auto at = [&](const std::string& name, double arg) {
    for (std::size_t i = 0; i < gl.calls.size(); ++i)
      if (gl.calls[i].name == name && (gl.calls[i].args.empty() || gl.calls[i].args[0] == arg)) return i;
    return gl.calls.size();
  };
  const std::size_t draw = at("DrawElements", GL_TRIANGLE_STRIP);
  ASSERT_LT(draw, gl.calls.size());
  EXPECT_LT(at("Disable", GL_DEPTH_TEST), draw);
  EXPECT_GT(at("Enable", GL_DEPTH_TEST), draw);
  // The source factor GL_ONE expects colours already multiplied by their alpha, and GL_REPLACE
  // takes the texel as it is, so the current GL colour does not tint the picture.
  EXPECT_EQ(gl.Of("BlendFunc")[0].args, (std::vector<double>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(gl.Of("TexEnvi")[0].args[2], GL_REPLACE);
  EXPECT_EQ(gl.Count("PushMatrix"), 2u);
  EXPECT_EQ(gl.Count("PopMatrix"), 2u);
  // The recorder's model-view is 1 to 16: the rotation part becomes the
  // identity, the rest stays.
  EXPECT_EQ(gl.Of("LoadMatrixd")[0].args,
            (std::vector<double>{1, 0, 0, 4, 0, 1, 0, 8, 0, 0, 1, 12, 13, 14, 15, 16}));
  EXPECT_EQ(gl.Of("Translated")[0].args, (std::vector<double>{1, 2, 3}));
}

TEST(Billboard, APictureShowsAtItsProjectedPointAndDepthTestingIsOnAgain) {
  ogltest::OsMesaContext_t context(ogltest::kViewSize, ogltest::kViewSize);
  ASSERT_TRUE(context.IsValid());
  // Earlier tests ran against recorders, whose answers must not decide how a texture is made in
  // this real context.
  ogl::TextureCaps_t::Forget();
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  gdi::DibSection_t green(10, 10);
  green.Fill(0xFF00FF00u);
  ogl::ElevationMarker_t marker(ogltest::kScaleBase, *camera, green, 2, false, true, {20, 10, 0}, {});
  context.Begin(camera->GetProjector());
  marker.Draw();
  EXPECT_NE(marker.GetTexture().GetName(), 0u);
  // Scene (20, 10) is 20 pixels east and 10 north of the centre.
  EXPECT_EQ(context.Pixel(148, 118) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(context.Pixel(128, 128) & 0xFFFFFF, 0u);
  // Ten rows below the marker's point, where a 10 pixel picture centred on it, reaching 5 rows
  // each way, does not come.
  EXPECT_EQ(context.Pixel(148, 128) & 0xFFFFFF, 0u);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  ogl::TextureCaps_t::Forget();
}

}  // namespace
