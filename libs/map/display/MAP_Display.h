#pragma once
// A map display: what a map window shows. It owns its scale, its display
// layers (in three groups, drawn into the three canvas layers of its
// canvas) and turns the tile assembler's progress into repaints: 5 ms after
// the picture of the view is complete, otherwise at most every 150 ms and
// only after news. Nearest searches are answered by its layers, topmost
// first, and only while the picture is complete.
//
// The display needs a window for its canvas, its timer and its focus; the
// window-bound display supplies them (the canvas of a window repaints by
// invalidating the window and gives way to waiting input), tests give their
// own.

#include <cstdint>
#include <memory>

#include "map/display/MAP_DisplayIntf.h"
#include "map/display/MAP_DisplayList.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "map/geometry/MAP_Scale.h"
#include "win/WIN_CallbackTimer.h"

namespace gdi {
class RenderIntf_t;
}
namespace mpl {
class MapFactory_t;
}
namespace tdb {
class ProductSelection_t;
}

namespace map {

class Canvas_t;
class MapCache_t;
class ScreenMapCache_t;

class Display_t : public DisplayIntf_t,
                  public AssemblerListener_t,
                  public ScaleInfoIntf_t,
                  public ScreenDisplayIntf_t,
                  public win::TimerEventIntf_t {
 public:
  // None of the pointers is owned; the map cache may be null (the map layer
  // then opens no detail maps of its own). With a map cache the display
  // keeps a screen map cache over it and the scale's projector. The projector kind is the
  // scale's (0 unturned, 1 turnable; else glo::Assert_t); the map layer
  // option goes to the map tile layer; kind is what GetKind answers.
  Display_t(tdb::ProductSelection_t* productSelection, mpl::MapFactory_t* mapFactory, MapCache_t* mapCache,
            gdi::RenderIntf_t* sharedRenderer, int projectorKind, std::int32_t mapLayerOption, std::int32_t kind);
  // Deletes the layers (group 2 first) and the screen map cache, swallowing
  // their failures.
  ~Display_t() override;
  Display_t(const Display_t&) = delete;
  Display_t& operator=(const Display_t&) = delete;

  // The layers' answers while the picture is complete; nothing otherwise.
  void FindNearest(const NearestQuery_t& query, NearestResults_t& results) override;
  Scale_t& GetScale() override { return m_scale; }
  const Scale_t& GetScale() const override { return m_scale; }
  void AddMapListener(MapListener_t* listener) override { m_repaint.AddMapListener(listener); }
  void RemoveMapListener(MapListener_t* listener) override { m_repaint.RemoveMapListener(listener); }
  bool IsComplete() const override { return m_repaint.IsComplete(); }
  std::int32_t GetKind() const override { return m_kind; }

  // The canvas that CreateCanvas made; without one glo::Assert_t.
  virtual Canvas_t& GetCanvas() = 0;
  virtual const Canvas_t& GetCanvas() const = 0;
  virtual void CreateCanvas() = 0;
  // Adds the layers that draw the map itself (group 0): the map display
  // layer over canvas layer 0, the tile renderer (the shared renderer) and
  // the map layer option as display mode, then its label layer. A display
  // without a map factory or shared renderer draws no map.
  virtual void CreateMapDisplayLayer();
  // The timer that drives repaints; null when there is none.
  virtual win::CallbackTimerIntf_t* GetTimer() = 0;

  // CreateCanvas, the canvas to the display list, CreateMapDisplayLayer,
  // this display as the receiver of GetTimer's ticks, then SetViewRect.
  void Initialize(const gdi::Rect_t& viewRect);
  // The display's rectangle on the screen (all zero while its window is
  // not active).
  void SetViewRect(const gdi::Rect_t& viewRect);
  // Draws the groups that need it and puts the result on the target. With
  // no product selected nothing is drawn and the target keeps its content.
  // A drawing cut short (map::RenderAborted_t) still shows what it drew and
  // returns normally; the layer it was drawing is drawn again next time.
  // Any other failure leaves canvas layer 0 marked as drawn, so a failing
  // layer does not repaint for ever, and passes on.
  void Draw(gdi::RenderIntf_t& target);
  // The part of the layer last put on a target, again, without drawing;
  // nothing before the first Draw.
  void RedrawFromCache(gdi::RenderIntf_t& target, const gdi::Rect_t& region);
  // The drawing itself drew detail maps (the flag is ORed in) up to a
  // resolution (the larger one is kept).
  void ReportDrawnDetail(std::uint8_t detail, std::uint8_t resolution) {
    m_repaint.ReportDrawnDetail(detail, resolution);
  }

  // 0: incomplete, flags only; 100: complete, a repaint 5 ms later and the
  // map listeners told at once; between: incomplete, a repaint on the
  // running 150 ms timer.
  void OnAssemblyProgress(std::uint8_t detail, std::uint8_t resolution, std::int32_t percent) override {
    m_repaint.OnAssemblyProgress(detail, resolution, percent);
  }
  // Repaints when progress came in since the last tick.
  void OnTimer() override { m_repaint.OnTimer(); }
  void NotifyListeners() { m_repaint.NotifyListeners(); }

  bool HasDetailMaps() const override { return m_repaint.HasDetailMaps(); }
  std::uint8_t GetMapResolution() const override { return m_repaint.GetMapResolution(); }
  // Whether the map factory's basemap is open; false without a factory.
  bool IsBaseMapOpen() const override;

  DisplayList_t& GetDisplayList() { return m_displayList; }
  tdb::ProductSelection_t* GetProductSelection() const { return m_productSelection; }
  mpl::MapFactory_t* GetMapFactory() const { return m_mapFactory; }
  MapCache_t* GetMapCache() const { return m_mapCache; }
  // Null without a map cache.
  ScreenMapCache_t* GetScreenMapCache() const { return m_screenMapCache.get(); }
  gdi::RenderIntf_t* GetSharedRenderer() const { return m_sharedRenderer; }
  std::int32_t GetMapLayerOption() const { return m_mapLayerOption; }

 private:
  tdb::ProductSelection_t* m_productSelection;
  Scale_t m_scale;
  mpl::MapFactory_t* m_mapFactory;
  MapCache_t* m_mapCache;
  gdi::RenderIntf_t* m_sharedRenderer;
  std::int32_t m_mapLayerOption;
  std::unique_ptr<ScreenMapCache_t> m_screenMapCache;
  DisplayList_t m_displayList;
  std::int32_t m_kind;
  DisplayRepaint_t m_repaint;
};

}  // namespace map
