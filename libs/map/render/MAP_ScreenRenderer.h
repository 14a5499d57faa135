#pragma once
// Draws what a map display shows over the map that is not map data: the
// scale bar with its status message, the map product's attribution texts
// and pictures, the display's title and the focus frame, into a canvas
// layer over the display's projector.
//
// Every text is black on a glow box: a rectangle filled three times with half
// the colour's alpha, growing by a pixel on each side after each fill, so
// that its edges fade.

#include <memory>
#include <string>

#include "gdi/GDI_Types.h"

namespace gdi {
class DibSection_t;
class RenderIntf_t;
}  // namespace gdi

namespace map {

class CanvasIntf_t;
class ProjectorIntf_t;

// The scale-bar picture's resource (PNG, 102 x 8).
inline constexpr int kScaleBarImageId = 26545;

// Fills the glow box of a rectangle: count fills with the colour's alpha /
// (count - 1), the rectangle growing by 1 on every side after each.
void FillGlowBox(gdi::RenderIntf_t& renderer, gdi::Rect_t rect, const gdi::Color_t& colour, int count = 3);

// An attribution picture named by a product file, read only from inside the
// product's image folder: a name that is empty or absolute, holds a ".."
// part, or resolves (through links) to a place outside the folder gives
// null, as does a file that is not a readable picture.
std::unique_ptr<gdi::DibSection_t> LoadAttributionImage(const std::wstring& folder, const std::wstring& fileName);

class ScreenRenderer_t {
 public:
  enum Corner_t : int { kBottomLeft = 0, kBottomRight = 1 };

  // Both are borrowed. Loads the scale-bar picture; a missing one is
  // glo::Assert_t.
  ScreenRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas);
  virtual ~ScreenRenderer_t();
  ScreenRenderer_t(const ScreenRenderer_t&) = delete;
  ScreenRenderer_t& operator=(const ScreenRenderer_t&) = delete;

  // A frame in the highlight colour, 3 pixels wide, just inside the screen.
  void DrawFocusFrame();
  // Nothing for an empty title; else 5 pixels below the screen's top, its
  // right end 18 pixels from the right edge.
  void DrawTitle(const std::wstring& title);
  // The scale-bar picture in the corner (0 bottom left, 1 bottom right; any
  // other puts it at 0, 0), its bottom 18 pixels above the screen's, the
  // scale text centred above it and the message, when there is one, below
  // it: on a yellow box when set, else on a white one. A message wider than
  // the picture less 16 pixels is moved to lie 8 pixels inside the screen's
  // edge on the corner's side, so that its box stays on the screen.
  void DrawScaleBar(const std::wstring& scaleText, const std::wstring& message, bool messageSet, int corner);
  // One text stacked upward: its height and its box's reach below it are
  // added to the stacked height, and it is drawn with its left at the
  // origin's x and its top at the origin's y less the stacked height.
  void DrawAttributionText(const std::wstring& text, const gdi::Point_t& origin, float& stackedHeight);
  // One picture, widthInches wide at the renderer's resolution and as high
  // as its proportions make it, with its bottom at the origin's y + base
  // height x factor less the stacked height, which then grows by the drawn
  // height. A picture that cannot be read or drawn is left out and the
  // stacked height stays. A renderer without a positive resolution is
  // glo::Assert_t.
  void DrawAttributionImage(const std::wstring& folder, const std::wstring& fileName, const gdi::Point_t& origin,
                            float baseHeight, float factor, float widthInches, float& stackedHeight);

  const gdi::DibSection_t& GetScaleBarImage() const { return *m_scaleBar; }

 private:
  gdi::RenderIntf_t& Renderer();
  void SetMapFont();
  // Black text with its top-left at the point on a glow box of the colour.
  void DrawBoxedText(const gdi::Point_t& at, const gdi::Size_t& size, const std::wstring& text,
                     const gdi::Color_t& box);

  const ProjectorIntf_t& m_projector;
  CanvasIntf_t& m_canvas;
  std::unique_ptr<gdi::DibSection_t> m_scaleBar;
};

}  // namespace map
