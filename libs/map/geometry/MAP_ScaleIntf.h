#pragma once
// The scale of a map display: which part of the earth it shows and how
// large. It moves in the fixed zoom steps of the current units (level 0 the
// coarsest), keeps its view in a projector, and tells its listeners after
// every change. A single display's scale and the collection that keeps the
// scales of several displays in step both offer this interface; the map
// window and the tools talk to it.

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_SmartPtr.h"
#include "map/geometry/MAP_GenericMapBox.h"
#include "map/geometry/MAP_ProjectorIntf.h"

namespace map {

class ScaleListener_t {
 public:
  virtual ~ScaleListener_t() = default;
  // The screen rectangle of the scale's projector changed.
  virtual void OnScreenBoxChanged() = 0;
  // The scale, the centre or the rotation changed; the new view.
  virtual void OnScaleChanged(const ProjectorView_t& view) = 0;
};

class ScaleIntf_t {
 public:
  virtual ~ScaleIntf_t() = default;

  // A listener is held once and not owned; null is a failed check
  // (glo::Assert_t). Removing one that is not held does nothing.
  virtual void AddListener(ScaleListener_t* listener) = 0;
  virtual void RemoveListener(ScaleListener_t* listener) = 0;
  // The view, its scale snapped to the nearest zoom step. A scale that is
  // not finite throws glo::OutOfRange_t and changes nothing.
  virtual void SetView(const ProjectorView_t& view) = 0;
  // One step finer or coarser, when there is one; the At forms keep the
  // position where it is on the screen when it is in view.
  virtual void ZoomIn() = 0;
  virtual void ZoomInAt(const geo::Position_t& position) = 0;
  virtual void ZoomOut() = 0;
  virtual void ZoomOutAt(const geo::Position_t& position) = 0;
  // Centres on the box, then takes the finest step at which it fits the
  // screen with room to spare (else the coarsest). An empty box throws
  // glo::OutOfRange_t.
  virtual void ZoomToBox(const geo::Box_t& box) = 0;
  virtual void ZoomToMapBox(const GenericMapBox_t& box) = 0;
  // Level 0 is the coarsest step; a level not below the number of steps
  // throws glo::OutOfRange_t.
  virtual void SetZoomLevel(unsigned level) = 0;
  virtual unsigned GetZoomLevel() const = 0;
  virtual void ZoomInFully() = 0;
  virtual void ZoomOutFully() = 0;
  virtual bool CanZoomIn() const = 0;
  virtual bool CanZoomOut() const = 0;
  virtual void SetRotation(const double& degrees) = 0;
  virtual double GetRotation() const = 0;
  virtual void SetCenter(const geo::Position_t& centre) = 0;
  virtual geo::Position_t GetCenter() const = 0;
  virtual geo::Box_t GetVisibleBox() const = 0;
  virtual glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const = 0;
  // Semicircles of latitude per pixel.
  virtual double GetScale() const = 0;
  // Snapped to the nearest zoom step (a tie takes the finer one); a scale
  // that is not finite throws glo::OutOfRange_t and changes nothing.
  virtual void SetScale(const double& scale) = 0;
  // No notification.
  virtual void SetReferenceLatitude(const double& degrees) = 0;
  virtual double GetReferenceLatitude() const = 0;
  virtual bool IsVisible(const geo::Position_t& position) const = 0;
  // Holds notifications back until EndUpdate, which sends each kind that
  // was held back once. Batches do not nest: the first EndUpdate ends it.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

}  // namespace map
