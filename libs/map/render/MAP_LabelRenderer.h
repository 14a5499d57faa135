#pragma once
// Measures label texts and draws text labels and road shields on a canvas.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"
#include "map/geometry/MAP_GenericScreenBox.h"
#include "map/render/MAP_FontCache.h"

namespace map {

class CanvasIntf_t;
class Label_t;
class ProjectorIntf_t;

class LabelRendererIntf_t {
 public:
  virtual ~LabelRendererIntf_t() = default;
  virtual gdi::Size_t MeasureText(const std::wstring& text, const FontKey_t& font) = 0;
  // The anchor is the text's reference corner, the box its rectangle on
  // screen, the angle that of the text (degrees).
  virtual void DrawLabel(Label_t& label, const gdi::Point_t& anchor, const GenericScreenBox_t& box,
                         float textAngle) = 0;
};

class LabelRenderer_t : public LabelRendererIntf_t {
 public:
  // The canvas and projector outlive the renderer.
  LabelRenderer_t(tdb::ProductSelection_t& selection, const ProjectorIntf_t& projector, CanvasIntf_t& canvas);
  LabelRenderer_t(tdb::ProductSelection_t& selection, MapFont_t& mapFont, const ProjectorIntf_t& projector,
                  CanvasIntf_t& canvas);

  gdi::Size_t MeasureText(const std::wstring& text, const FontKey_t& font) override;
  void DrawLabel(Label_t& label, const gdi::Point_t& anchor, const GenericScreenBox_t& box, float textAngle) override;

  // The width of a road shield around a text box of that width.
  static float ShieldWidth(float textWidth);

 private:
  CanvasIntf_t& m_canvas;
  const ProjectorIntf_t& m_projector;
  FontCache_t m_fonts;
};

}  // namespace map
