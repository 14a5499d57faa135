#pragma once
// The display layer over everything else (group 2): the scale bar with the
// status message (basic map only, or the map drawn coarser than the view),
// the map product's attributions, a compass when printing, the display's
// title and the focus frame.

#include <cstdint>
#include <memory>
#include <string>

#include "map/display/MAP_DisplayIntf.h"

namespace tdb {
class ProductSelection_t;
}

namespace map {

class CanvasIntf_t;
class CompassWidget_t;
class Scale_t;
class ScreenRenderer_t;

class ScreenDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // None of the pointers is owned. Makes the screen renderer over the
  // scale's projector and the canvas, reads the display's title once and,
  // when asked, makes a compass over the projector. Corner 0 puts the scale
  // bar bottom left, 1 bottom right.
  ScreenDisplayLayer_t(tdb::ProductSelection_t* productSelection, Scale_t* scale, ScaleInfoIntf_t* scaleInfo,
                       ScreenDisplayIntf_t* screenDisplay, CanvasIntf_t* canvas, bool statusWhenPrinting,
                       bool attributionTextsWhenPrinting, bool withCompass, std::int32_t corner);
  ~ScreenDisplayLayer_t() override;
  ScreenDisplayLayer_t(const ScreenDisplayLayer_t&) = delete;
  ScreenDisplayLayer_t& operator=(const ScreenDisplayLayer_t&) = delete;

  void FindNearest(const NearestQuery_t&, NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 3; }
  std::int32_t GetCanvasGroup() const override { return 2; }
  // Status and scale bar, attributions, compass (printing only), title,
  // focus frame (while the window has the focus).
  void Draw() override;

  // The status message for the current view and settings, empty for none.
  std::wstring GetStatusMessage() const;

  ScreenRenderer_t& GetScreenRenderer() { return *m_renderer; }
  CompassWidget_t* GetCompass() { return m_compass.get(); }

 private:
  void DrawStatus();
  void DrawAttributions();
  void DrawCompass();

  std::unique_ptr<ScreenRenderer_t> m_renderer;
  tdb::ProductSelection_t* m_productSelection;
  Scale_t* m_scale;
  ScaleInfoIntf_t* m_scaleInfo;
  ScreenDisplayIntf_t* m_screenDisplay;
  CanvasIntf_t* m_canvas;
  std::unique_ptr<CompassWidget_t> m_compass;
  bool m_statusWhenPrinting;
  bool m_attributionTextsWhenPrinting;
  std::int32_t m_corner;
  std::wstring m_title;
};

}  // namespace map
