#pragma once
// Pictures in the scene: a textured quad at a point, turned towards the
// camera or fixed with its own orientation, drawn at a constant size on
// screen. Map labels and the direction markers of tracks and routes are
// billboards.

#include <cstdint>

#include "ogl/OGL_SceneIntf.h"
#include "ogl/OGL_Texture.h"
#include "ogl/OGL_VertexArray.h"

namespace gdi {
class DibSection_t;
}

namespace ogl {

class Billboard_t : public Scene_t {
 public:
  // Where the quad hangs from its position: 0 top-left, 1 bottom-left,
  // 2 centre, 3 top centre, 4 bottom centre, 5 top-right, 6 bottom-right,
  // 7 the hot-spot offset.
  enum Anchor_t : std::int32_t {
    kTopLeft = 0,
    kBottomLeft = 1,
    kCentre = 2,
    kTopCentre = 3,
    kBottomCentre = 4,
    kTopRight = 5,
    kBottomRight = 6,
    kHotSpot = 7
  };

  Billboard_t(double scaleBase, const Scale_t& camera, std::int32_t anchor, bool hidden, const Point3_t& position,
              const Point3_t& orientation, const Point3_t& hotSpot, bool cameraFacing);
  ~Billboard_t() override;
  Billboard_t(const Billboard_t&) = delete;
  Billboard_t& operator=(const Billboard_t&) = delete;

  void Draw() override;
  // Makes the texture from the object's picture (on the drawing thread).
  virtual void CreateTexture() = 0;

  void SetScaleBase(double scaleBase, const Scale_t& camera);
  // The size factor: the billboard's depth along the view over the
  // camera's distance to its target (1 when that distance is 0).
  void UpdateSize(const Scale_t& camera);
  // The quad of the content size by the anchor, in units of 0.8 x the
  // scale base; a degenerate one without content, which draws nothing.
  void BuildGeometry();

  void SetPosition(const Point3_t& position) { m_position = position; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  bool IsHidden() const { return m_hidden; }
  bool IsCameraFacing() const { return m_cameraFacing; }
  std::int32_t GetAnchor() const { return m_anchor; }
  double GetScaleBase() const { return m_scaleBase; }
  float GetSizeFactor() const { return m_sizeFactor; }
  const Texture_t& GetTexture() const { return m_texture; }
  const VertexArray_t& GetGeometry() const { return m_geometry; }

 protected:
  Texture_t m_texture;

 private:
  VertexArray_t m_geometry;
  double m_scaleBase;
  std::int32_t m_anchor;
  float m_sizeFactor = 1.0f;
  Point3_t m_hotSpot;
  bool m_hidden;
  bool m_cameraFacing;
};

// A billboard that shows an image of the program's picture sets (not
// owned: the sets live as long as the process).
class ElevationMarker_t : public Billboard_t {
 public:
  ElevationMarker_t(double scaleBase, const Scale_t& camera, const gdi::DibSection_t& image, std::int32_t anchor,
                    bool hidden, bool cameraFacing, const Point3_t& position, const Point3_t& orientation);
  // The image drawn into a picture (rounded to powers of two where the
  // implementation needs it) and uploaded with the image's size.
  void CreateTexture() override;

 private:
  const gdi::DibSection_t& m_image;
};

}  // namespace ogl
