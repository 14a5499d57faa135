/*
 * Builds an elevation graph ready for a test to draw or query. ProfileSettings supplies the titles
 * and colours; Profile_t makes the series from plain vectors, hands the graph pointers to them and
 * calls Update once. The graph gets the addresses of the fixture's own members, so a Profile_t
 * must stay where it was built while its graph is in use.
 */
#pragma once
// A route profile graph over series the fixture owns, as the profile
// dialogs build it.

#include <memory>

#include "PLT_TestSupport.h"
#include "gdi/GDI_ImageList.h"
#include "plt/PLT_VerticalProfileGraph.h"

namespace plttest {

using SymbolSeries_t = plt::ConverterSeries_t<plt::ConverterSymbolType_t>;

inline plt::VerticalProfileGraphSettings_t ProfileSettings() {
  plt::VerticalProfileGraphSettings_t s;
  s.graph.title = L"Elevation profile";
  s.graph.background = gdi::Color_t(0xFFFFFFFFu);
  s.graph.frame = gdi::Color_t(0xFF404040u);
  s.horizontal.title = L"Distance";
  s.vertical.title = L"Elevation";
  s.stripes = {gdi::Color_t(0xFF2040C0u), gdi::Color_t(0xFFC0C0F0u)};
  s.area.line1 = s.area.line2 = gdi::Color_t(0xFFFF0000u);
  s.area.fill1 = s.area.fill2 = gdi::Color_t(0xFF00C000u);
  return s;
}

struct Profile_t {
  explicit Profile_t(const std::vector<double>& distances, const std::vector<double>& elevations,
                     plt::VerticalProfileGraphSettings_t settings = ProfileSettings(),
                     plt::ProfileListenerIntf_t* listener = nullptr)
      : metric(MakeMetricConverter()),
        x(Elements(distances), metric.get()),
        y(Elements(elevations), metric.get(), plt::kSmallUnit),
        images(8, 8) {
    images.Add(gdi::DibSection_t(8, 8));
    settings.symbols.images = &images;
    graph = std::make_unique<plt::VerticalProfileGraph_t>(settings, &x, &y, &symbolX, &symbolY, listener);
    graph->Update();
  }

  // Comes first because x and y are initialised with metric.get(); graph comes last so that it is
  // destroyed before the series and images it was given pointers to.
  std::unique_ptr<mat::UnitConverter_t> metric;
  DataSeries_t x, y;
  SymbolSeries_t symbolX, symbolY;
  gdi::ImageList_t images;
  std::unique_ptr<plt::VerticalProfileGraph_t> graph;
};

}  // namespace plttest
