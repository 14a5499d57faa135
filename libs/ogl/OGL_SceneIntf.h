#pragma once
// What every object of the scene offers: drawing into the current context,
// and for objects whose geometry is made away from the drawing thread, its
// generation over a camera and a terrain.

#include "ogl/OGL_Point3.h"

namespace ogl {

class MapMesh_t;
class Scale_t;

class SceneIntf_t {
 public:
  virtual ~SceneIntf_t() = default;
  // Leaves the OpenGL state as it found it but for the current colour;
  // depth testing is on when it is called.
  virtual void Draw() = 0;
};

class ThreadGenIntf_t {
 public:
  virtual ~ThreadGenIntf_t() = default;
  // Rebuilds the object's geometry; writes only the object itself, so it may
  // run on a tile worker. The terrain may be absent.
  virtual void Generate(const Scale_t& scale, const MapMesh_t* terrain) = 0;
};

// An object with a place and an orientation (degrees about x, then y, then z).
class Scene_t : public SceneIntf_t {
 public:
  Scene_t(const Point3_t& position, const Point3_t& orientation) : m_position(position), m_orientation(orientation) {}
  const Point3_t& GetPosition() const { return m_position; }
  const Point3_t& GetOrientation() const { return m_orientation; }

 protected:
  Point3_t m_position;
  Point3_t m_orientation;
};

}  // namespace ogl
