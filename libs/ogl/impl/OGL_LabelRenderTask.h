#pragma once
// The label job of a scene tile, run on a tile worker: the tile's map
// labels are placed with the label placer over the camera's view, and each
// placed label becomes a map label at its point of the terrain.

#include <memory>

#include "gdi/GDI_DibSection.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/tiles/MAP_TileEngineIntf.h"
#include "ogl/OGL_MapLabel.h"

namespace agg {
class Renderer_t;
}
namespace thr {
class CancelRequested_t;
}

namespace ogl {

class MapMesh_t;
class Scale_t;

class LabelRenderTask_t : public map::LabelRendererIntf_t {
 public:
  // Everything is borrowed for the run; the terrain may be absent (the
  // camera's elevation source answers then).
  LabelRenderTask_t(LabelSet_t& output, const Scale_t& camera, const MapMesh_t* terrain, map::FontCache_t& fonts,
                    const map::LabelSpecs_t& labels, thr::CancelRequested_t& cancel);
  ~LabelRenderTask_t() override;

  // ogl::LabelsAborted_t when cancelled: at the start, before every 51st
  // label and before each label is placed.
  void Run();

  gdi::Size_t MeasureText(const std::wstring& text, const map::FontKey_t& font) override;
  // The placer's placed label: made into a map label; of two at one
  // position the first stays.
  void DrawLabel(map::Label_t& label, const gdi::Point_t& anchor, const map::GenericScreenBox_t& box,
                 float textAngle) override;
  void PlaceLabel(map::Label_t& label);

 private:
  void CheckAbort();

  LabelSet_t& m_output;
  const Scale_t& m_camera;
  const MapMesh_t* m_terrain;
  map::FontCache_t& m_fonts;
  const map::LabelSpecs_t& m_labels;
  thr::CancelRequested_t& m_cancel;
  gdi::DibSection_t m_measurePicture{1, 1};
  std::unique_ptr<agg::Renderer_t> m_measure;
};

}  // namespace ogl
