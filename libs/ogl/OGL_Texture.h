#pragma once
// Pictures uploaded as OpenGL textures, and whether the implementation
// wants texture sizes that are powers of two.

#include <cstdint>

#include <GL/gl.h>

namespace gdi {
class DibSection_t;
}

namespace ogl {

class Texture_t {
 public:
  // A content size of 0 or less changes nothing. Otherwise the old texture
  // goes; a picture without pixels leaves none; else the picture is
  // uploaded (ogl::OpenglError_t when a step fails; a name made before the
  // failing step stays and goes with the next Load or Release).
  void Load(const gdi::DibSection_t& picture, int contentWidth, int contentHeight);
  // Sets the texture-coordinate pointer, wrapping, filters and the mode
  // (GL_MODULATE, GL_DECAL, GL_BLEND or GL_REPLACE; glo::Assert_t for any
  // other) and binds the texture. Nothing without a texture.
  void Bind(const float* texCoords, GLint mode) const;
  void Release();

  GLuint GetName() const { return m_name; }
  int GetContentWidth() const { return m_contentWidth; }
  int GetContentHeight() const { return m_contentHeight; }
  int GetTextureWidth() const { return m_textureWidth; }
  int GetTextureHeight() const { return m_textureHeight; }

 private:
  GLuint m_name = 0;
  int m_contentWidth = 0;
  int m_contentHeight = 0;
  int m_textureWidth = 0;
  int m_textureHeight = 0;
};

class TextureCaps_t {
 public:
  // The process's answer, probed with the current context on first use.
  // Label jobs round their pictures on tile workers, which have no
  // context: the host asks once on its drawing thread before it queues
  // them (a probe without a context answers "not required").
  static const TextureCaps_t& Get();
  // Probes again on the next Get (another context, or a test's GL table).
  static void Forget();
  // Uploads a 15 x 5 picture: power-of-two sizes are required exactly when
  // that gives GL_INVALID_VALUE. Never raises.
  static TextureCaps_t Probe();

  bool NeedsPowerOfTwo() const { return m_powerOfTwo; }
  // The smallest power of two not below n (1 for n of 1 or less).
  static int NextPowerOfTwo(int n);
  // n, or its next power of two when the caps need one.
  int Round(int n) const { return m_powerOfTwo ? NextPowerOfTwo(n) : n; }

 private:
  explicit TextureCaps_t(bool powerOfTwo) : m_powerOfTwo(powerOfTwo) {}
  bool m_powerOfTwo;
};

}  // namespace ogl
