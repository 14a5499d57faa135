/*
 * Checks the factory that builds and keeps one renderer per kind, the conversion of a font height
 * to points, and the filter that decides which point types are drawn. The factory tests change a
 * renderer's font as a marker: a kept renderer still has the large font, while a rebuilt one is
 * back at its plain size. The filter is tested first as a function of its three inputs, then
 * through the settings and projector that supply them. Some tests touch settings or a factory
 * shared by the whole process and put back what they changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_LayerFactory.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/style/MAP_ServicePointFilter.h"
#include "map/style/MAP_SharedResources.h"

namespace {

TEST(LayerFactory, KindOneIsTheAntiAliasedRendererAndKindZeroTheCairoOne) {
  map::LayerFactory_t factory;
  gdi::RenderIntf_t& antiAliased = factory.CreateRenderer(1);
  gdi::RenderIntf_t& desktop = factory.CreateRenderer(0);
  EXPECT_NE(dynamic_cast<agg::Renderer_t*>(&antiAliased), nullptr);
  EXPECT_NE(dynamic_cast<gdi::GdiPlusRenderer_t*>(&desktop), nullptr);
  // Asking again returns the same object, so state set on a renderer is seen by the next one to
  // ask for that kind.
  EXPECT_EQ(&factory.CreateRenderer(1), &antiAliased);
  EXPECT_EQ(&factory.CreateRenderer(0), &desktop);
  // Both stand for a screen of the standard resolution.
  EXPECT_EQ(antiAliased.GetDpi(), gdi::Size_t(96, 96));
  EXPECT_EQ(desktop.GetDpi(), gdi::Size_t(96, 96));
  // Kinds other than 0 and 1 fail a check, including the values just outside the range.
  for (const int kind : {2, -1, 3}) EXPECT_THROW(factory.CreateRenderer(kind), glo::Assert_t) << kind;
}

TEST(LayerFactory, AfterReleaseTheNextRequestBuildsAfresh) {
  map::LayerFactory_t factory;
  for (const int kind : {0, 1}) {
    gdi::RenderIntf_t& before = factory.CreateRenderer(kind);
    // Read before the font is changed, because it is the size a fresh renderer is expected to
    // have.
    const float plain = before.GetFontSize();
    before.SetFont(gdi::FontSpec_t{L"DejaVu Sans", 40.0f});
    ASSERT_GT(before.GetFontSize(), plain) << kind;
    // A renderer that stayed would keep its font.
    EXPECT_GT(factory.CreateRenderer(kind).GetFontSize(), plain) << kind;
    // The factory hands out references to renderers it owns, so the old reference is not used
    // after this; the next line asks again. Sizes are compared because a new object may land at
    // the old address.
    factory.Release();
    EXPECT_EQ(factory.CreateRenderer(kind).GetFontSize(), plain) << kind;
  }
  // Releasing twice in a row covers the case where the factory holds nothing.
  factory.Release();
  factory.Release();
}

TEST(LayerFactory, TheLibraryReleaseAtExitReleasesTheProcessWideFactory) {
  map::LayerFactory_t& factory = map::LayerFactory_t::Instance();
  gdi::RenderIntf_t& renderer = factory.CreateRenderer(1);
  const float plain = renderer.GetFontSize();
  renderer.SetFont(gdi::FontSpec_t{L"DejaVu Sans", 40.0f});
  // Runs only the factory's own step, so the other shared resources stay.
  const std::function<void()> step = map::SetSharedResourceRelease(map::kReleaseLayerFactory, nullptr);
  // Setting a step returns the one it replaces, which is how the test gets hold of the factory's
  // own. It must not be empty, as calling an empty std::function throws.
  ASSERT_TRUE(bool(step));
  step();
  // Put back so that the release at exit still includes the factory.
  map::SetSharedResourceRelease(map::kReleaseLayerFactory, step);
  EXPECT_EQ(factory.CreateRenderer(1).GetFontSize(), plain);
}

// Points are the height without its sign times 72/96, rounded to a whole number: 13 gives 9.75 and
// so 10, 11 gives 8.25 and so 8, and 14 gives 10.5, which rounds up to 11. Height 0 stays 0.
TEST(LayerFactory, ScreenFontSizeIsTheMapFontHeightInPointsAt96PixelsPerInch) {
  struct Case_t {
    std::int32_t height;
    float points;
  } const cases[] = {{-13, 10}, {13, 10}, {-16, 12}, {-12, 9}, {-11, 8}, {-14, 11}, {0, 0}, {-96, 72}};
  for (const auto& c : cases) {
    LOGFONTW font{};
    font.lfHeight = c.height;
    gdi::SetFaceName(font, L"DejaVu Serif");
    const gdi::FontSpec_t spec = map::GetScreenFontSpec(font);
    EXPECT_EQ(spec.points, c.points) << c.height;
    EXPECT_EQ(spec.face, L"DejaVu Serif");
  }
}

// On automatic, services appear from resolution 24: 23 hides them and 24 shows them. On and off
// ignore the resolution, as the rows at 10 and 30 show. The depth switch works independently, so
// the rows combine both.
TEST(ServicePointFilter, ServicesAndTheDepthSwitchMergeTheirTypeSets) {
  using S = map::DisplaySettings_t;
  struct Case_t {
    S::Display_t services;
    std::uint8_t resolution;
    bool shown;
    bool servicesHidden;
  } const cases[] = {
      {S::kDisplayAuto, 23, true, true},  {S::kDisplayAuto, 24, true, false}, {S::kDisplayAuto, 12, false, true},
      {S::kDisplayOn, 10, true, false},   {S::kDisplayOn, 30, false, false},  {S::kDisplayOff, 30, true, true},
      {S::kDisplayOff, 20, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "services " << c.services << " resolution " << int(c.resolution)
                                    << " shown " << c.shown);
    const mpl::FeatureTypeFilter_t f = map::BuildServicePointFilter(c.services, c.resolution, c.shown);
    // The filter lists what is left out, so a type it does not mention is accepted.
    EXPECT_EQ(f.GetMode(), mpl::FeatureTypeFilter_t::kExclude);
    EXPECT_EQ(f.Accepts(47, 0), !c.servicesHidden);
    EXPECT_EQ(f.Accepts(310, 3), !c.servicesHidden);
    // Subtypes count: 47/4 stays visible while 47/0 goes with the services, and 259/3 stays while
    // 259/1 follows the depth switch.
    EXPECT_TRUE(f.Accepts(47, 4));
    EXPECT_EQ(f.Accepts(259, 1), c.shown);
    EXPECT_EQ(f.Accepts(98, 7), c.shown);
    EXPECT_TRUE(f.Accepts(259, 3));
    // The extended points stay out whatever the settings.
    EXPECT_FALSE(f.Accepts(313, 0));
    EXPECT_FALSE(f.Accepts(264, 1));
    EXPECT_TRUE(f.Accepts(1, 0));
  }
}

TEST(ServicePointFilter, ReadsTheSettingsAndTheProjectorsDrawResolution) {
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  // The settings belong to the whole process, so the old values are kept here and restored at the
  // end.
  const map::DisplaySettings_t::Display_t before = settings.GetDisplayServices();
  const bool shownBefore =
      map::GetFeatureDisplayFlag(map::kSpotSoundingsGroup, map::kSpotSoundingsCategory, map::kSpotSoundingsItem);
  // 2^7 semicircles a pixel draws at 24 bits, 2^9 at 22.
  const map::CosProjector_t fine(128.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 100, 100), 0.0);
  const map::CosProjector_t coarse(512.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 100, 100), 0.0);
  const std::int32_t detailBefore = settings.GetDetail();
  // Fixed before the resolutions are checked, so that a detail level left by someone else cannot
  // shift them. The values fit 31 less the power of two: 31 - 7 is 24 and 31 - 9 is 22.
  settings.SetDetail(0);
  ASSERT_EQ(map::GetDrawResolution(fine), 24);
  ASSERT_EQ(map::GetDrawResolution(coarse), 22);

  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayAuto);
  map::SetFeatureDisplayFlag(map::kSpotSoundingsGroup, map::kSpotSoundingsCategory, map::kSpotSoundingsItem, true);
  EXPECT_TRUE(map::GetServicePointFilter(fine).Accepts(47, 0));
  // At 22 bits the automatic setting hides services, while type 98 on the next line stays because
  // it depends on the depth switch alone.
  EXPECT_FALSE(map::GetServicePointFilter(coarse).Accepts(47, 0));
  EXPECT_TRUE(map::GetServicePointFilter(coarse).Accepts(98, 0));

  settings.SetDisplayServices(map::DisplaySettings_t::kDisplayOff);
  map::SetFeatureDisplayFlag(map::kSpotSoundingsGroup, map::kSpotSoundingsCategory, map::kSpotSoundingsItem, false);
  // Compares whole filters, so a difference in a type that is not sampled here would show as well.
  EXPECT_EQ(map::GetServicePointFilter(fine), map::BuildServicePointFilter(map::DisplaySettings_t::kDisplayOff, 24, false));
  EXPECT_FALSE(map::GetServicePointFilter(fine).Accepts(98, 0));

  map::SetFeatureDisplayFlag(map::kSpotSoundingsGroup, map::kSpotSoundingsCategory, map::kSpotSoundingsItem,
                             shownBefore);
  settings.SetDisplayServices(before);
  settings.SetDetail(detailBefore);
}

}  // namespace
