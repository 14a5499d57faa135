#pragma once
// Keeps the scales of several displays that show the same view in step. To
// the code that zooms and pans it is a scale itself: each operation goes to
// one master scale first, the resulting scale, centre and rotation are
// copied to the other scales, and the collection's own listeners hear once.
// Used on the interface thread only.

#include <set>

#include "glo/GLO_NonCopyable.h"
#include "map/geometry/MAP_ScaleIntf.h"

namespace map {

class ScaleCollection_t : public ScaleIntf_t, public ScaleListener_t, public glo::NonCopyable_t {
 public:
  ScaleCollection_t() = default;
  // The owner removes the scales first; the collection does not deregister.
  ~ScaleCollection_t() override = default;

  // Operations that change the view throw glo::Assert_t while the
  // collection holds no scale; the getters then give neutral values.
  void AddListener(ScaleListener_t* listener) override;
  void RemoveListener(ScaleListener_t* listener) override;
  void SetView(const ProjectorView_t& view) override;
  void ZoomIn() override;
  void ZoomInAt(const geo::Position_t& position) override;
  void ZoomOut() override;
  void ZoomOutAt(const geo::Position_t& position) override;
  void ZoomToBox(const geo::Box_t& box) override;
  void ZoomToMapBox(const GenericMapBox_t& box) override;
  void SetZoomLevel(unsigned level) override;
  unsigned GetZoomLevel() const override { return m_master ? m_master->GetZoomLevel() : 0; }
  void ZoomInFully() override;
  void ZoomOutFully() override;
  bool CanZoomIn() const override { return m_master && m_master->CanZoomIn(); }
  bool CanZoomOut() const override { return m_master && m_master->CanZoomOut(); }
  void SetRotation(const double& degrees) override;
  double GetRotation() const override { return m_master ? m_master->GetRotation() : 0.0; }
  void SetCenter(const geo::Position_t& centre) override;
  geo::Position_t GetCenter() const override { return m_master ? m_master->GetCenter() : geo::Position_t(); }
  geo::Box_t GetVisibleBox() const override { return m_master ? m_master->GetVisibleBox() : geo::Box_t(); }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override;
  double GetScale() const override { return m_master ? m_master->GetScale() : 0.0; }
  void SetScale(const double& scale) override;
  // On every scale; needs none and tells no listener.
  void SetReferenceLatitude(const double& degrees) override;
  double GetReferenceLatitude() const override { return m_master ? m_master->GetReferenceLatitude() : 0.0; }
  bool IsVisible(const geo::Position_t& position) const override {
    return m_master && m_master->IsVisible(position);
  }
  // Suspends the scales too; a scale added meanwhile stays suspended until
  // the collection's EndUpdate.
  void BeginUpdate() override;
  void EndUpdate() override;

  // The first scale added becomes the master; a later one is brought to the
  // master's scale, centre, rotation and reference latitude. Adding a scale
  // held already, or removing one not held, does nothing.
  void AddScale(ScaleIntf_t* scale);
  // When the master goes, the first scale of the set becomes the master and
  // keeps its own view.
  void RemoveScale(ScaleIntf_t* scale);
  ScaleIntf_t* GetMaster() const { return m_master; }

  // From the scales: a change of a screen rectangle is passed on; their
  // scale changes are not (the collection tells its listeners itself after
  // every change it makes).
  void OnScreenBoxChanged() override;
  void OnScaleChanged(const ProjectorView_t&) override {}

 private:
  ScaleIntf_t& RequireMaster(unsigned line) const;
  void PropagateScale();
  void PropagateScaleAndCenter(const geo::Position_t& centre);
  void NotifyView();

  std::set<ScaleIntf_t*> m_scales;
  ScaleIntf_t* m_master = nullptr;
  bool m_suspended = false;
  bool m_viewChangePending = false;
  bool m_screenChangePending = false;
  std::set<ScaleListener_t*> m_listeners;
};

}  // namespace map
