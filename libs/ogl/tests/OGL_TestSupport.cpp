/*
 * Stands in for the OpenGL function table and for a window, so that scene code can be tested by
 * its call list or by its pixels. The Rec functions are plain functions, as the table needs, and
 * reach the live recorder through one file-wide pointer. Each of them but RecProject logs its call
 * first and then, if forwarding is on, calls the real library. Forwarding therefore needs a
 * current context, which OsMesaContext_t makes and which must outlive the drawing. The context's
 * own methods call gl functions directly, so their calls do not show up in a recorder's list.
 */
#include "OGL_TestSupport.h"

#include <cmath>

namespace ogltest {

namespace {

GlRecorder_t* g_recorder = nullptr;

// Valid only while a GlRecorder_t lives; the pointer is null before and after.
GlRecorder_t& R() { return *g_recorder; }
const ogl::GlApi_t& Real() { return ogl::RealGl(); }
// Keeps a pointer as a number, so a test can compare it or take the offset between two of them.
double P(const void* p) { return double(reinterpret_cast<std::uintptr_t>(p)); }

GLenum RecGetError() {
  R().Log("GetError", {});
  // The real error is fetched even when an injected one is waiting, so it is used up by this call
  // and does not turn up at a later one. The injected code wins and is answered once.
  GLenum real = R().forward ? Real().GetError() : GLenum(GL_NO_ERROR);
  if (R().pendingError != GL_NO_ERROR) {
    real = R().pendingError;
    R().pendingError = GL_NO_ERROR;
  }
  return real;
}
void RecGenTextures(GLsizei n, GLuint* names) {
  R().Log("GenTextures", {double(n)});
  if (R().forward) {
    Real().GenTextures(n, names);
  } else {
    // Names count up from nextName, 1 at the start, as 0 means no texture to OpenGL. A request for
    // 3 names gives 1, 2, 3 and the next one starts at 4.
    for (GLsizei i = 0; i < n; ++i) names[i] = R().nextName++;
  }
}
void RecDeleteTextures(GLsizei n, const GLuint* names) {
  // Only the first name is logged, whatever n is, and it is read without a look at n: the caller
  // must pass at least one.
  R().Log("DeleteTextures", {double(n), double(names[0])});
  if (R().forward) Real().DeleteTextures(n, names);
}
void RecBindTexture(GLenum target, GLuint name) {
  R().Log("BindTexture", {double(target), double(name)});
  if (R().forward) Real().BindTexture(target, name);
}
void RecTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                   GLenum format, GLenum type, const void* pixels) {
  R().Log("TexImage2D", {double(target), double(level), double(internalFormat), double(width), double(height),
                         double(border), double(format), double(type)});
  // Both sides must match for a rejection. The upload then never reaches the real library, and the
  // error set here replaces one that Log has just taken from errorAfter.
  if (width == R().rejectWidth && height == R().rejectHeight) {
    R().pendingError = GL_INVALID_VALUE;
    return;
  }
  if (R().forward) Real().TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
void RecTexParameteri(GLenum target, GLenum name, GLint value) {
  R().Log("TexParameteri", {double(target), double(name), double(value)});
  if (R().forward) Real().TexParameteri(target, name, value);
}
void RecTexEnvi(GLenum target, GLenum name, GLint value) {
  R().Log("TexEnvi", {double(target), double(name), double(value)});
  if (R().forward) Real().TexEnvi(target, name, value);
}
void RecTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  R().Log("TexCoordPointer", {double(size), double(type), double(stride), P(pointer)});
  if (R().forward) Real().TexCoordPointer(size, type, stride, pointer);
}
void RecVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  R().Log("VertexPointer", {double(size), double(type), double(stride), P(pointer)});
  if (R().forward) Real().VertexPointer(size, type, stride, pointer);
}
void RecEnableClientState(GLenum array) {
  R().Log("EnableClientState", {double(array)});
  if (R().forward) Real().EnableClientState(array);
}
void RecDisableClientState(GLenum array) {
  R().Log("DisableClientState", {double(array)});
  if (R().forward) Real().DisableClientState(array);
}
void RecDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  // The index pointer is passed on but not logged, so the record has three arguments.
  R().Log("DrawElements", {double(mode), double(count), double(type)});
  if (R().forward) Real().DrawElements(mode, count, type, indices);
}
void RecEnable(GLenum capability) {
  R().Log("Enable", {double(capability)});
  if (R().forward) Real().Enable(capability);
}
void RecDisable(GLenum capability) {
  R().Log("Disable", {double(capability)});
  if (R().forward) Real().Disable(capability);
}
void RecBlendFunc(GLenum source, GLenum destination) {
  R().Log("BlendFunc", {double(source), double(destination)});
  if (R().forward) Real().BlendFunc(source, destination);
}
void RecAlphaFunc(GLenum function, GLclampf reference) {
  R().Log("AlphaFunc", {double(function), double(reference)});
  if (R().forward) Real().AlphaFunc(function, reference);
}
void RecMatrixMode(GLenum mode) {
  R().Log("MatrixMode", {double(mode)});
  if (R().forward) Real().MatrixMode(mode);
}
void RecPolygonMode(GLenum face, GLenum mode) {
  R().Log("PolygonMode", {double(face), double(mode)});
  if (R().forward) Real().PolygonMode(face, mode);
}
void RecLineWidth(GLfloat width) {
  R().Log("LineWidth", {double(width)});
  if (R().forward) Real().LineWidth(width);
}
void RecPointSize(GLfloat size) {
  R().Log("PointSize", {double(size)});
  if (R().forward) Real().PointSize(size);
}
void RecColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
  R().Log("Color4ub", {double(red), double(green), double(blue), double(alpha)});
  if (R().forward) Real().Color4ub(red, green, blue, alpha);
}
void RecPushMatrix() {
  R().Log("PushMatrix", {});
  if (R().forward) Real().PushMatrix();
}
void RecPopMatrix() {
  R().Log("PopMatrix", {});
  if (R().forward) Real().PopMatrix();
}
void RecTranslated(GLdouble x, GLdouble y, GLdouble z) {
  R().Log("Translated", {x, y, z});
  if (R().forward) Real().Translated(x, y, z);
}
void RecRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  R().Log("Rotated", {angle, x, y, z});
  if (R().forward) Real().Rotated(angle, x, y, z);
}
void RecScalef(GLfloat x, GLfloat y, GLfloat z) {
  R().Log("Scalef", {double(x), double(y), double(z)});
  if (R().forward) Real().Scalef(x, y, z);
}
void RecLoadMatrixd(const GLdouble* matrix) {
  // The sixteen values are copied into the record, so the caller's matrix may change afterwards.
  R().Log("LoadMatrixd", std::vector<double>(matrix, matrix + 16));
  if (R().forward) Real().LoadMatrixd(matrix);
}
void RecGetDoublev(GLenum name, GLdouble* values) {
  R().Log("GetDoublev", {double(name)});
  if (R().forward) {
    Real().GetDoublev(name, values);
  } else if (name == GL_MODELVIEW_MATRIX) {
    // Without a library the matrix reads 1 to 16, so each element tells its own place. Other names
    // leave the caller's values untouched.
    for (int i = 0; i < 16; ++i) values[i] = double(i + 1);
  }
}
void RecGetFloatv(GLenum name, GLfloat* values) {
  R().Log("GetFloatv", {double(name)});
  if (R().forward) {
    Real().GetFloatv(name, values);
  } else if (name == GL_LINE_WIDTH_RANGE) {
    values[0] = R().lineWidthRange[0];
    values[1] = R().lineWidthRange[1];
  }
}
GLint RecProject(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                 const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ) {
  // Pure arithmetic: always the real one, and not worth a record.
  return Real().Project(objX, objY, objZ, model, projection, viewport, winX, winY, winZ);
}

}  // namespace

OsMesaContext_t::OsMesaContext_t(int width, int height)
    : m_width(width), m_height(height), m_buffer(std::size_t(width) * std::size_t(height) * 4) {
  // 24 bits of depth, no stencil and no accumulation buffer, nothing shared with another context.
  m_context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!m_context) return;
  if (!OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, width, height)) {
    OSMesaDestroyContext(m_context);
    // Null marks the failure for IsValid and keeps the destructor from destroying the context
    // twice.
    m_context = nullptr;
    return;
  }
  // Acts on the current context, so it must follow OSMesaMakeCurrent. It puts the top row first in
  // memory, which Pixel relies on.
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
}

OsMesaContext_t::~OsMesaContext_t() {
  if (m_context) OSMesaDestroyContext(m_context);
}

void OsMesaContext_t::Begin(const ogl::ProjectorIntf_t& projector) {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projector.GetProjection().data());
  // The mode stays at modelview on return, so matrix calls of the drawing that follows change the
  // modelview and not the projection.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(projector.GetModelView().data());
  glEnable(GL_DEPTH_TEST);
}

std::uint32_t OsMesaContext_t::Pixel(int x, int y) {
  // Drawing may still be queued; the buffer holds the picture only after this.
  glFinish();
  // In a context 64 wide, pixel (2, 1) starts at byte (64 + 2) * 4 = 264. The index is not
  // checked, so x and y must lie inside the picture.
  const std::uint8_t* p = m_buffer.data() + (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4;
  // Memory holds red, green, blue, alpha: the bytes 10 20 30 FF come back as 0xFF102030.
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

int OsMesaContext_t::CountLit(int threshold) {
  glFinish();
  int lit = 0;
  // Alpha is left out, or the opaque black background would count as lit. The comparison is
  // strict: at threshold 40 a channel of 40 is dark and one of 41 lit.
  for (std::size_t i = 0; i + 3 < m_buffer.size(); i += 4)
    if (m_buffer[i] > threshold || m_buffer[i + 1] > threshold || m_buffer[i + 2] > threshold) ++lit;
  return lit;
}

GlRecorder_t::GlRecorder_t(bool forwardCalls) : forward(forwardCalls) {
  // Filled by position, so the order must be that of the members of GlApi_t. Entries with the same
  // signature, such as RecEnable and RecDisable, would swap without a compile error.
  m_table = {RecGetError,        RecGenTextures,        RecDeleteTextures, RecBindTexture,   RecTexImage2D,
             RecTexParameteri,   RecTexEnvi,            RecTexCoordPointer, RecVertexPointer, RecEnableClientState,
             RecDisableClientState, RecDrawElements,    RecEnable,         RecDisable,       RecBlendFunc,
             RecAlphaFunc,       RecMatrixMode,         RecPolygonMode,    RecLineWidth,     RecPointSize,
             RecColor4ub,        RecPushMatrix,         RecPopMatrix,      RecTranslated,    RecRotated,
             RecScalef,          RecLoadMatrixd,        RecGetDoublev,     RecGetFloatv,     RecProject};
  // Set before the table is installed, so that no call through the table meets a null recorder. An
  // earlier recorder is not remembered: use one at a time.
  g_recorder = this;
  ogl::SetGl(&m_table);
}

GlRecorder_t::~GlRecorder_t() {
  // The table goes out of use before the pointer is cleared, the reverse of the constructor.
  ogl::SetGl(nullptr);
  g_recorder = nullptr;
}

GlRecorder_t* GlRecorder_t::Current() { return g_recorder; }

void GlRecorder_t::Log(const char* name, std::vector<double> args) {
  calls.push_back({name, std::move(args)});
  // The entry stays in the map, so each later call of that name raises the error again until the
  // test clears it. A pending error waits for the next GetError, whichever calls come between.
  auto it = errorAfter.find(name);
  if (it != errorAfter.end()) pendingError = it->second;
}

std::vector<GlCall_t> GlRecorder_t::Of(const std::string& name) const {
  std::vector<GlCall_t> out;
  for (const GlCall_t& call : calls)
    if (call.name == name) out.push_back(call);
  // These are copies, so they stay valid when the test clears the list.
  return out;
}

std::vector<std::string> GlRecorder_t::Names() const {
  std::vector<std::string> out;
  for (const GlCall_t& call : calls) out.push_back(call.name);
  return out;
}

ogl::ScalePtr_t TopDownCamera(double tx, double ty, double zoom, ogl::PerspectiveProjector_t::Elevation_t elevation) {
  ogl::PerspectiveProjector_t::Setup_t setup;
  setup.latitudeScale = setup.longitudeScale = kUnitsPerSemicircle;
  setup.zoom = zoom;
  setup.target = At(tx, ty);
  setup.elevation = std::move(elevation);
  // Asks the moved-to function, as the parameter is empty by now. Without a function the ground is
  // at 0; with one the camera keeps its height above the terrain at the target.
  const double targetZ = setup.elevation ? setup.elevation(setup.target) : 0.0;
  // Taken from the rounded target and not from tx and ty, so the camera stands exactly above it
  // and the view has no tilt.
  setup.camera = {double(setup.target.GetLongitude()) * kUnitsPerSemicircle,
                  double(setup.target.GetLatitude()) * kUnitsPerSemicircle, targetZ + kCameraHeight};
  setup.width = setup.height = kViewSize;
  // The angle under which kViewSize units are seen from kCameraHeight: 2 * atan(128 / 1000) is
  // about 14.59 degrees. With 256 pixels across, this makes one unit one pixel at the target's
  // height.
  setup.fieldOfView = 2.0 * std::atan(kViewSize / 2.0 / kCameraHeight) * 180.0 / 3.14159265358979323846;
  setup.nearPlane = 1.0;
  setup.farPlane = 10000.0;
  return ogl::ScalePtr_t(
      new ogl::Scale_t(kScaleBase, std::make_unique<ogl::PerspectiveProjector_t>(std::move(setup))));
}

ogl::MapMeshPtr_t FlatTerrain(double west, double south, double east, double north) {
  const geo::Position_t ne = At(east, north), sw = At(west, south);
  // The box takes north, south, east, west, not the order of the parameters. FlatTerrain(-128,
  // -128, 128, 128) reaches 8388608 semicircles each way and just fills the default view.
  return ogl::MapMeshPtr_t(new ogl::MapMesh_t(
      geo::Box_t(ne.GetLatitude(), sw.GetLatitude(), ne.GetLongitude(), sw.GetLongitude()), 0.0));
}

}  // namespace ogltest
