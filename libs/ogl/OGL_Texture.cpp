/*
 * Uploads pictures as OpenGL textures, sets them up for drawing and finds out by trial whether
 * sizes must be powers of two. A Texture_t holds one texture name, with 0 for none: Load replaces
 * it and Release deletes it. These calls need the right context current on the calling thread. The
 * answer about sizes is kept once for the process, behind a lock.
 */
#include "ogl/OGL_Texture.h"

#include <mutex>
#include <optional>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_Gl.h"

namespace ogl {

namespace {

// The steps of an upload, by the line each failure reports.
constexpr unsigned kGenerateLine = 43;
constexpr unsigned kBindLine = 51;
constexpr unsigned kUploadLine = 68;

// Guards the slot below; Get holds it through the probe too, so threads asking at the same time
// cause one probe.
std::mutex g_capsLock;
std::optional<TextureCaps_t>& CapsSlot() {
  static std::optional<TextureCaps_t> caps;
  return caps;
}

void Upload(const gdi::DibSection_t& picture) {
  // 32-bit pixels 0xAARRGGBB, top-down: in memory B, G, R, A.
  Gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.GetWidth(), picture.GetHeight(), 0, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, picture.GetPixels());
}

}  // namespace

void Texture_t::Load(const gdi::DibSection_t& picture, int contentWidth, int contentHeight) {
  if (contentWidth <= 0 || contentHeight <= 0) return;
  // The content size is recorded even for a picture without pixels, whose texture size then stays
  // 0.
  m_contentWidth = contentWidth;
  m_contentHeight = contentHeight;
  Release();
  // Cleared before the steps that can throw and set again after the last of them, so a failed
  // upload reports size 0 and not the old one.
  m_textureWidth = m_textureHeight = 0;
  if (picture.GetWidth() == 0 || picture.GetHeight() == 0 || !picture.HasPixels()) return;
  const GlApi_t& gl = Gl();
  gl.GenTextures(1, &m_name);
  ThrowOnGlError("OGL_Texture", kGenerateLine);
  gl.BindTexture(GL_TEXTURE_2D, m_name);
  ThrowOnGlError("OGL_Texture", kBindLine);
  Upload(picture);
  ThrowOnGlError("OGL_Texture", kUploadLine);
  m_textureWidth = picture.GetWidth();
  m_textureHeight = picture.GetHeight();
}

void Texture_t::Bind(const float* texCoords, GLint mode) const {
  if (m_name == 0) return;
  const GlApi_t& gl = Gl();
  // OpenGL keeps the pointer and makes no copy, so the array must live until the drawing is done.
  gl.TexCoordPointer(2, GL_FLOAT, 0, texCoords);
  if (mode != GL_MODULATE && mode != GL_DECAL && mode != GL_BLEND && mode != GL_REPLACE)
    throw glo::Assert_t("OGL_Texture", __LINE__);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  gl.BindTexture(GL_TEXTURE_2D, m_name);
}

void Texture_t::Release() {
  if (m_name == 0) return;
  Gl().DeleteTextures(1, &m_name);
  // The zero makes a second Release do nothing.
  m_name = 0;
}

const TextureCaps_t& TextureCaps_t::Get() {
  std::lock_guard<std::mutex> guard(g_capsLock);
  std::optional<TextureCaps_t>& caps = CapsSlot();
  if (!caps) caps = Probe();
  // The reference points into the shared slot, so do not hold it across Forget.
  return *caps;
}

void TextureCaps_t::Forget() {
  std::lock_guard<std::mutex> guard(g_capsLock);
  CapsSlot().reset();
}

TextureCaps_t TextureCaps_t::Probe() {
  bool powerOfTwo = false;
  try {
    // Neither 15 nor 5 is a power of two, so an implementation that insists on them must refuse
    // this picture.
    const gdi::DibSection_t picture(15, 5);
    const GlApi_t& gl = Gl();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    // Reads away an earlier error, so that the check below sees the one from the bind or the
    // upload.
    gl.GetError();
    gl.BindTexture(GL_TEXTURE_2D, name);
    Upload(picture);
    // Any other error counts as sizes being free.
    powerOfTwo = gl.GetError() == GL_INVALID_VALUE;
    gl.DeleteTextures(1, &name);
  } catch (...) {
  }
  return TextureCaps_t(powerOfTwo);
}

int TextureCaps_t::NextPowerOfTwo(int n) {
  // 15 walks through 1, 2, 4 and 8 to 16, while 16 stops at 16 itself.
  int p = 1;
  // Past 2^30 no int power of two is larger; the largest stands.
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

}  // namespace ogl
