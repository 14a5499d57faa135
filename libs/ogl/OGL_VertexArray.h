#pragma once
// The geometry record of every scene object: vertices (x, y, z as floats),
// strips of 16-bit indices each drawn as one primitive, and texture
// coordinates (s, t) for billboards.
//
// Each strip addresses the vertices from its own base, so an array may hold
// more than 65,536 vertices: a strip that would need a larger index goes on
// in a new strip instead of wrapping.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "ogl/OGL_Point3.h"

namespace ogl {

class VertexArray_t {
 public:
  static constexpr std::size_t kStripVertices = 65536;

  struct Strip_t {
    std::size_t base = 0;
    std::vector<std::uint16_t> indices;
    bool operator==(const Strip_t&) const = default;
  };

  // Every strip with the primitive mode; nothing at all without strips.
  void Draw(GLenum mode) const;
  void Clear();
  // One quad of width by height at z around the origin: texture (0, 1),
  // (1, 1), (0, 0), (1, 0) and the strip 2, 0, 3, 1.
  void MakeQuad(double width, double height, double z);
  // Appends a vertex to the last strip, or to a new one when there is none
  // or newStrip is set. A strip full up goes on in a new strip, which for a
  // line repeats the strip's last vertex so the line stays whole.
  void AddVertex(const Point3_t& p, bool newStrip, bool line);
  // Copies each strip of the source, vertex by vertex, into a new strip.
  void Append(const VertexArray_t& source, bool line);

  std::size_t GetVertexCount() const { return vertices.size() / 3; }
  Point3_t GetVertex(std::size_t i) const {
    return {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
  }

  std::vector<float> vertices;
  std::vector<Strip_t> strips;
  std::vector<float> texCoords;
};

}  // namespace ogl
