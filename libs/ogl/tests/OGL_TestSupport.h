#pragma once
// Test support of the 3-D scene: an OSMesa context with a depth buffer to
// draw into and read pixels back, a GL table that records every call (and
// passes it on to the real library when a context is current) with errors
// injected after named calls, and a top-down camera whose scene units are
// pixels.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/osmesa.h>

#include "geo/GEO_Box.h"
#include "ogl/OGL_Gl.h"
#include "ogl/OGL_Scale.h"

namespace ogltest {

class OsMesaContext_t {
 public:
  OsMesaContext_t(int width, int height);
  ~OsMesaContext_t();
  OsMesaContext_t(const OsMesaContext_t&) = delete;
  OsMesaContext_t& operator=(const OsMesaContext_t&) = delete;

  bool IsValid() const { return m_context != nullptr; }
  // Clears to opaque black with depth 1 and sets the camera's matrices.
  void Begin(const ogl::ProjectorIntf_t& projector);
  // 0xAARRGGBB of the pixel x, y counted from the top left.
  std::uint32_t Pixel(int x, int y);
  // Pixels whose red, green or blue is above the threshold.
  int CountLit(int threshold = 40);

 private:
  OSMesaContext m_context = nullptr;
  int m_width;
  int m_height;
  std::vector<std::uint8_t> m_buffer;
};

struct GlCall_t {
  std::string name;
  std::vector<double> args;
};

// Installed while alive.
class GlRecorder_t {
 public:
  explicit GlRecorder_t(bool forward);
  ~GlRecorder_t();

  std::vector<GlCall_t> calls;
  bool forward;
  // After a call of that name the next GetError answers the code.
  std::map<std::string, GLenum> errorAfter;
  GLenum pendingError = GL_NO_ERROR;
  // What GetFloatv answers for GL_LINE_WIDTH_RANGE without forwarding.
  float lineWidthRange[2] = {1.0f, 10.0f};
  GLuint nextName = 1;
  // TexImage2D of this size gives GL_INVALID_VALUE (0: none).
  int rejectWidth = 0;
  int rejectHeight = 0;

  void Log(const char* name, std::vector<double> args);
  std::vector<GlCall_t> Of(const std::string& name) const;
  std::size_t Count(const std::string& name) const { return Of(name).size(); }
  // The names of the calls in order.
  std::vector<std::string> Names() const;

  static GlRecorder_t* Current();

 private:
  ogl::GlApi_t m_table;
};

constexpr double kUnitsPerSemicircle = 1.0 / 65536.0;
// 2^16 semicircles per scene unit and one scene unit per pixel on the
// ground of a top-down view (256 x 256 pixels).
constexpr double kScaleBase = 16777216.0;
constexpr int kViewSize = 256;
constexpr double kCameraHeight = 1000.0;

// Semicircles of a scene (pixel) coordinate.
inline std::int32_t Semicircles(double units) { return std::int32_t(std::lround(units * 65536.0)); }
inline geo::Position_t At(double x, double y) { return geo::Position_t(Semicircles(y), Semicircles(x)); }

// A camera straight above the target (scene point (tx, ty)) seeing
// kViewSize pixels of ground: screen x runs east, screen y south.
ogl::ScalePtr_t TopDownCamera(double tx = 0.0, double ty = 0.0, double zoom = 65536.0,
                              ogl::PerspectiveProjector_t::Elevation_t elevation = {});
// A flat terrain at height 0 over the box of scene coordinates.
ogl::MapMeshPtr_t FlatTerrain(double west, double south, double east, double north);

}  // namespace ogltest
