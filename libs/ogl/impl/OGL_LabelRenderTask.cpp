/*
 * Turns map labels into scene labels in two halves joined by a callback. Run feeds the labels to a
 * map::Dymo_t that holds this object as its renderer; placed labels come back through DrawLabel to
 * PlaceLabel, which builds a MapLabel_t and hands it to the output set. Cancellation leaves by
 * exception from either half, so labels inserted before it stay in the output.
 */
#include "ogl/impl/OGL_LabelRenderTask.h"

#include "agg/AGG_Renderer.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_Dymo.h"
#include "map/render/MAP_FontCache.h"
#include "map/render/MAP_Label.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_Scale.h"
#include "thr/THR_CancelRequested.h"

namespace ogl {

namespace {
// Labels handed to the placer between two looks at the cancel source.
constexpr int kLabelsPerCheck = 50;
}  // namespace

// m_measure is built on m_measurePicture, which the class declares before it, so the picture
// exists first and is destroyed last; keep that order.
LabelRenderTask_t::LabelRenderTask_t(LabelSet_t& output, const Scale_t& camera, const MapMesh_t* terrain,
                                     map::FontCache_t& fonts, const map::LabelSpecs_t& labels,
                                     thr::CancelRequested_t& cancel)
    : m_output(output),
      m_camera(camera),
      m_terrain(terrain),
      m_fonts(fonts),
      m_labels(labels),
      m_cancel(cancel),
      m_measure(std::make_unique<agg::Renderer_t>(m_measurePicture)) {}

LabelRenderTask_t::~LabelRenderTask_t() = default;

void LabelRenderTask_t::CheckAbort() {
  if (m_cancel.IsRequested()) throw LabelsAborted_t("OGL_LabelRenderTask", 49);
}

void LabelRenderTask_t::Run() {
  CheckAbort();
  const ProjectorIntf_t& projector = m_camera.GetProjector();
  // The placer works on the map's projection of the camera's view: the
  // target at the centre of the viewport at the camera's zoom.
  map::Scale_t view(map::Scale_t::kUnturned, 0, false);
  const std::array<int, 4>& viewport = projector.GetViewport();
  view.SetScreenRect(gdi::Rect_t(0.0f, 0.0f, float(viewport[2]), float(viewport[3])));
  view.Projector().SetView(map::ProjectorView_t{projector.GetZoom(), projector.GetTarget(), 0.0});
  map::Dymo_t placer(view, view.Projector(), *this);
  int count = 0;
  for (const map::Label_t& label : m_labels) {
    // With 120 labels the source is asked before the 51st and the 102nd: the count restarts at 0
    // after a look, and label 51 itself is not counted.
    if (++count > kLabelsPerCheck) {
      CheckAbort();
      count = 0;
    }
    placer.AddLabel(label);
  }
  placer.DrawLabels(0);
}

gdi::Size_t LabelRenderTask_t::MeasureText(const std::wstring& text, const map::FontKey_t& font) {
  return m_fonts.MeasureText(text, font, *m_measure);
}

// The anchor, box and angle are ignored, because the scene position comes from the label's own
// coordinates.
void LabelRenderTask_t::DrawLabel(map::Label_t& label, const gdi::Point_t&, const map::GenericScreenBox_t&, float) {
  PlaceLabel(label);
}

void LabelRenderTask_t::PlaceLabel(map::Label_t& label) {
  CheckAbort();
  const ProjectorIntf_t& projector = m_camera.GetProjector();
  const geo::Position_t& at = label.position;
  const Point3_t position{double(at.GetLongitude()) * projector.GetLongitudeScale(),
                          double(at.GetLatitude()) * projector.GetLatitudeScale(),
                          m_terrain ? m_terrain->GetElevation(at) : projector.GetElevation(at)};
  // The unique_ptr holds the label while SetLabel runs, so a throw there leaks nothing; ownership
  // passes on at Insert.
  auto mapLabel = std::make_unique<MapLabel_t>(m_camera, m_camera.GetScaleBase(), position, Point3_t{});
  mapLabel->SetLabel(label, m_fonts);
  // The set keeps the first label of a position and destroys a later one.
  m_output.Insert(mapLabel.release());
}

}  // namespace ogl
