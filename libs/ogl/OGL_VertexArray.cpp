/*
 * Builds vertices with strips of 16-bit indices and draws each strip with one call. AddVertex
 * decides which strip a vertex joins and stores its index relative to that strip's base; Draw
 * points OpenGL at the same base, so the two must agree. Append goes through AddVertex to renumber
 * the indices for the array it fills.
 */
#include "ogl/OGL_VertexArray.h"

#include "glo/GLO_Exception.h"
#include "ogl/OGL_Gl.h"

namespace ogl {

void VertexArray_t::Draw(GLenum mode) const {
  if (strips.empty()) return;
  glo::Assert(!vertices.empty(), __FILE__, __LINE__);
  const GlApi_t& gl = Gl();
  gl.EnableClientState(GL_VERTEX_ARRAY);
  bool pointerSet = false;
  std::size_t base = 0;
  for (const Strip_t& strip : strips) {
    // The pointer moves only when the base changes; the flag forces the first call even for base
    // 0.
    if (!pointerSet || strip.base != base) {
      base = strip.base;
      pointerSet = true;
      gl.VertexPointer(3, GL_FLOAT, 0, vertices.data() + 3 * base);
    }
    gl.DrawElements(mode, GLsizei(strip.indices.size()), GL_UNSIGNED_SHORT, strip.indices.data());
  }
  gl.DisableClientState(GL_VERTEX_ARRAY);
}

void VertexArray_t::Clear() {
  vertices.clear();
  strips.clear();
  texCoords.clear();
}

void VertexArray_t::MakeQuad(double width, double height, double z) {
  Clear();
  const float w = float(width / 2.0), h = float(height / 2.0), zf = float(z);
  vertices = {-w, -h, zf, w, -h, zf, -w, h, zf, w, h, zf};
  texCoords = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  // Top left, bottom left, top right, bottom right: the order a triangle strip needs.
  strips.push_back({0, {2, 0, 3, 1}});
}

void VertexArray_t::AddVertex(const Point3_t& p, bool newStrip, bool line) {
  vertices.push_back(float(p.x));
  vertices.push_back(float(p.y));
  vertices.push_back(float(p.z));
  const std::size_t index = GetVertexCount() - 1;
  if (strips.empty()) {
    strips.push_back({index, {}});
  } else if (newStrip) {
    // Strips share the base while their indices reach.
    const std::size_t base = strips.back().base;
    // With base 0, index 65535 still shares the base, while 65536 starts its own.
    strips.push_back({index - base < kStripVertices ? base : index, {}});
  } else if (index - strips.back().base >= kStripVertices) {
    // For a line with base 0, vertex 65536 opens a strip at base 65535 with the indices 0 and 1,
    // joining it to the previous vertex. Other strips start at the new vertex.
    const bool repeat = line && !strips.back().indices.empty();
    strips.push_back({repeat ? index - 1 : index, {}});
    if (repeat) strips.back().indices.push_back(0);
  }
  strips.back().indices.push_back(std::uint16_t(index - strips.back().base));
}

// A vertex the source indexes twice is stored twice here. The source must be another array, since
// AddVertex grows the vectors being walked.
void VertexArray_t::Append(const VertexArray_t& source, bool line) {
  for (const Strip_t& strip : source.strips) {
    bool first = true;
    for (std::uint16_t i : strip.indices) {
      AddVertex(source.GetVertex(strip.base + i), first, line);
      first = false;
    }
  }
}

}  // namespace ogl
