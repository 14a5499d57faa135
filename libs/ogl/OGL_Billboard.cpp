/*
 * Draws a textured quad at a scene point, facing the camera or turned by its own angles.
 * BuildGeometry lays out the quad from the texture's content size, the anchor and the scale base,
 * while UpdateSize derives from the camera a factor that Draw applies as a scale. The texture is
 * made inside Draw, so the quad has no size until then. A moved camera or position needs a new
 * UpdateSize call, as Draw uses the stored factor.
 */
#include "ogl/OGL_Billboard.h"

#include <cmath>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "ogl/OGL_Gl.h"
#include "ogl/OGL_Scale.h"

namespace ogl {

Billboard_t::Billboard_t(double scaleBase, const Scale_t& camera, std::int32_t anchor, bool hidden,
                         const Point3_t& position, const Point3_t& orientation, const Point3_t& hotSpot,
                         bool cameraFacing)
    : Scene_t(position, orientation),
      m_scaleBase(scaleBase * std::ldexp(1.0, -24)),
      m_anchor(anchor),
      m_hotSpot(hotSpot),
      m_hidden(hidden),
      m_cameraFacing(cameraFacing) {
  // Draw returns at once on an empty vertex array, so a quad of zero size holds the place until
  // the texture exists. CreateTexture cannot be called here, as the derived part is not built yet.
  m_geometry.MakeQuad(0.0, 0.0, 0.0);
  UpdateSize(camera);
}

Billboard_t::~Billboard_t() {
  try {
    m_texture.Release();
  } catch (...) {
  }
}

void Billboard_t::SetScaleBase(double scaleBase, const Scale_t& camera) {
  // Stored times 2^-24: an argument of 16777216 is kept, and returned by GetScaleBase, as 1.0.
  m_scaleBase = scaleBase * std::ldexp(1.0, -24);
  UpdateSize(camera);
  BuildGeometry();
}

void Billboard_t::UpdateSize(const Scale_t& camera) {
  const ProjectorIntf_t& projector = camera.GetProjector();
  const Point3_t c = projector.GetCameraPosition();
  const Point3_t d = projector.GetViewDirection();
  double reference = Distance3D(c, projector.GetTargetPoint());
  // Written as a negation so that NaN is caught too.
  if (!(reference > 0.0) || !std::isfinite(reference)) {
    m_sizeFactor = 1.0f;
    return;
  }
  // The plane passes through the camera, across the view. With the camera at (0, 0, 10) looking
  // down at the origin, a billboard at (3, 4, 5) has its foot at (3, 4, 10), so depth 5 over
  // reference 10 gives the factor 0.5, which offsets the nearness.
  const Plane_t viewPlane{d * -1.0, c};
  const glo::Optional_t<Point3_t> foot = viewPlane.Intersect({m_position, d});
  const double depth = foot.IsSet() ? Distance3D(m_position, foot.Get()) : reference;
  // Beyond the vertical plane through the point under the view centre,
  // seen from the camera, the reference distance shrinks to 0.8.
  const glo::Optional_t<geo::Position_t> centre = projector.GetViewCentrePosition();
  if (centre.IsSet()) {
    const Point3_t v = camera.ToScene(centre.Get());
    const Point3_t back{-d.x, -d.y, 0.0};
    // A view straight down has no horizontal part and skips this. Otherwise a depth of 12 over 10
    // becomes 12 over 8, and the factor rises from 1.2 to 1.5.
    if (Length(back) > 0.0 && Dot(back, c - v) > 0.0 && Dot(back, m_position - v) < 0.0) reference *= 0.8;
  }
  const double factor = depth / reference;
  m_sizeFactor = std::isfinite(factor) ? float(factor) : 1.0f;
}

void Billboard_t::BuildGeometry() {
  const int w = m_texture.GetContentWidth(), h = m_texture.GetContentHeight();
  // Without content the quad stays degenerate, so the next draw tries the
  // texture again.
  if (w <= 0 || h <= 0) {
    m_geometry.MakeQuad(0.0, 0.0, 0.0);
    return;
  }
  m_geometry.Clear();
  // The halves come from integer division: a width of 5 gives 2.0, and a centred quad then spans
  // 4.
  const double W = w, H = h, W2 = w / 2, H2 = h / 2;
  const bool centred = m_anchor < kTopLeft || m_anchor > kHotSpot || m_anchor == kCentre;
  double x0 = -W2, y0 = -H2;  // the corner c0; the quad spans W by H from it
  switch (m_anchor) {
    case kTopLeft: x0 = 0; y0 = -H; break;
    case kBottomLeft: x0 = 0; y0 = 0; break;
    case kTopCentre: x0 = -W2; y0 = -H; break;
    case kBottomCentre: x0 = -W2; y0 = 0; break;
    case kTopRight: x0 = -W; y0 = -H; break;
    case kBottomRight: x0 = -W; y0 = 0; break;
    case kHotSpot: x0 = -m_hotSpot.x; y0 = -m_hotSpot.y; break;
    default: break;  // centre
  }
  // The centre's far corner is (W/2, H/2) with truncated halves as well.
  const double x1 = centred || m_anchor == kTopCentre || m_anchor == kBottomCentre ? W2 : x0 + W;
  const double y1 = centred ? H2 : y0 + H;
  const double s = 0.8 * m_scaleBase;
  m_geometry.vertices = {float(x0 * s), float(y0 * s), 0.0f, float(x1 * s), float(y0 * s), 0.0f,
                         float(x0 * s), float(y1 * s), 0.0f, float(x1 * s), float(y1 * s), 0.0f};
  const int tw = m_texture.GetTextureWidth(), th = m_texture.GetTextureHeight();
  const float sMax = tw > 0 ? float(W / tw) : 0.0f, tMax = th > 0 ? float(H / th) : 0.0f;
  // t = 0 goes to the top edge, and padding is left out: content 20 wide in a texture 32 wide ends
  // at 0.625.
  m_geometry.texCoords = {0.0f, tMax, sMax, tMax, 0.0f, 0.0f, sMax, 0.0f};
  // Top left, bottom left, top right, bottom right: both triangles run counter-clockwise.
  m_geometry.strips.push_back({0, {2, 0, 3, 1}});
}

void Billboard_t::Draw() {
  if (m_geometry.vertices.empty() || m_hidden) return;
  const GlApi_t& gl = Gl();
  gl.PolygonMode(GL_FRONT, GL_FILL);
  gl.MatrixMode(GL_MODELVIEW);
  gl.PushMatrix();
  gl.Translated(m_position.x, m_position.y, m_position.z);
  if (m_cameraFacing) {
    gl.PushMatrix();
    GLdouble m[16];
    gl.GetDoublev(GL_MODELVIEW_MATRIX, m);
    // Identity in the upper 3x3 drops the view's rotation and scale, while column 3 keeps the
    // translation, so the quad stays in place but lies parallel to the screen.
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) m[column * 4 + row] = column == row ? 1.0 : 0.0;
    gl.LoadMatrixd(m);
  } else {
    gl.Rotated(m_orientation.x, 1.0, 0.0, 0.0);
    gl.Rotated(m_orientation.y, 0.0, 1.0, 0.0);
    gl.Rotated(m_orientation.z, 0.0, 0.0, 1.0);
  }
  gl.Scalef(m_sizeFactor, m_sizeFactor, m_sizeFactor);
  if (m_texture.GetName() == 0) {
    // Tried again on the next draw.
    try {
      // The order matters: BuildGeometry reads the content size that the load sets.
      CreateTexture();
      BuildGeometry();
    } catch (...) {
    }
  }
  const bool textured = m_texture.GetName() != 0;
  // Nothing to show (a label of kind 8, a picture not made yet).
  if (m_texture.GetContentWidth() <= 0 || m_texture.GetContentHeight() <= 0) {
    if (m_cameraFacing) gl.PopMatrix();
    gl.PopMatrix();
    return;
  }
  if (textured) {
    gl.Enable(GL_TEXTURE_2D);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    m_texture.Bind(m_geometry.texCoords.data(), GL_REPLACE);
  }
  gl.Enable(GL_BLEND);
  // GL_ONE as the source factor expects colours already multiplied by their alpha.
  gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.Enable(GL_ALPHA_TEST);
  gl.AlphaFunc(GL_GREATER, 0.0f);
  // Without the depth test terrain cannot hide the quad, and a later billboard covers an earlier
  // one. The test is switched on afterwards, whatever its state was before.
  gl.Disable(GL_DEPTH_TEST);
  gl.Color4ub(255, 0, 0, 255);
  m_geometry.Draw(GL_TRIANGLE_STRIP);
  gl.Enable(GL_DEPTH_TEST);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_ALPHA_TEST);
  if (textured) {
    gl.Disable(GL_TEXTURE_2D);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (m_cameraFacing) gl.PopMatrix();
  gl.PopMatrix();
}

ElevationMarker_t::ElevationMarker_t(double scaleBase, const Scale_t& camera, const gdi::DibSection_t& image,
                                     std::int32_t anchor, bool hidden, bool cameraFacing, const Point3_t& position,
                                     const Point3_t& orientation)
    : Billboard_t(scaleBase, camera, anchor, hidden, position, orientation, Point3_t{}, cameraFacing),
      m_image(image) {}

void ElevationMarker_t::CreateTexture() {
  const TextureCaps_t& caps = TextureCaps_t::Get();
  // A bitmap with top-down rows can have a negative height.
  const int w = m_image.GetWidth(), h = std::abs(m_image.GetHeight());
  gdi::DibSection_t picture(caps.Round(w), caps.Round(h));
  {
    agg::Renderer_t renderer(picture);
    renderer.Clear(gdi::Color_t(0u));
    renderer.DrawImage(gdi::Point_t(0.0f, 0.0f), m_image);
  }
  m_texture.Load(picture, w, h);
}

}  // namespace ogl
