#pragma once
// The scale of one map display (or of one tile job): a projector moved in
// the zoom steps of the distance-zoom table of the current units.

#include <cstddef>
#include <mutex>
#include <set>
#include <string>

#include "glo/GLO_AutoPtr.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "mat/MAT_Units.h"

namespace map {

class Scale_t : public ScaleIntf_t, public mat::UnitsListener_t {
 public:
  enum Kind_t : int {
    kUnturned = 0,  // a cosine projector
    kTurnable = 1,  // an angled projector
  };

  // Kind 0 or 1 (else glo::Assert_t): the projector starts at scale 2^31,
  // centre (0, 0), an all-zero screen rectangle, reference latitude 35
  // degrees and rotation 0; then SetZoomLevel (initialLevel). A display's
  // scale follows changes of the distance units; a scale made for one tile
  // job on a worker passes followUnits false and keeps the table it was
  // made with.
  Scale_t(int kind, unsigned initialLevel, bool followUnits = true);
  ~Scale_t() override;
  Scale_t(const Scale_t&) = delete;
  Scale_t& operator=(const Scale_t&) = delete;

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
  unsigned GetZoomLevel() const override;
  void ZoomInFully() override;
  void ZoomOutFully() override;
  bool CanZoomIn() const override { return m_step != 0; }
  bool CanZoomOut() const override { return m_step + 1 < m_table.GetStepCount(); }
  void SetRotation(const double& degrees) override;
  double GetRotation() const override { return Projector().GetRotation(); }
  void SetCenter(const geo::Position_t& centre) override;
  geo::Position_t GetCenter() const override { return Projector().GetCenter(); }
  geo::Box_t GetVisibleBox() const override { return Projector().GetVisibleBox(); }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override { return Projector().GetVisibleRegion(); }
  // The scale of the current step (the projector's view), also before the
  // display has a size.
  double GetScale() const override { return Projector().GetView().scale; }
  void SetScale(const double& scale) override;
  void SetReferenceLatitude(const double& degrees) override { Projector().SetReferenceLatitude(degrees); }
  double GetReferenceLatitude() const override { return Projector().GetReferenceLatitude(); }
  bool IsVisible(const geo::Position_t& position) const override { return Projector().IsVisible(position); }
  void BeginUpdate() override { m_updating = true; }
  void EndUpdate() override;

  // The display's rectangle on the screen. A rectangle within 0.000001 of
  // the projector's in each value changes nothing; otherwise the projector
  // takes it and the listeners hear OnScreenBoxChanged.
  void SetScreenRect(const gdi::Rect_t& rect);
  // The distance 100 pixels (or the given number) cover at the current step.
  std::wstring GetScaleLabel() const;
  std::wstring GetScaleLabel(double pixels) const;

  ProjectorIntf_t& Projector() const;
  std::size_t GetStep() const { return m_step; }
  std::size_t GetStepCount() const { return m_table.GetStepCount(); }

  // The table of the new distance units; the step nearest to the scale of
  // the view, and the listeners are told.
  void OnUnitsChanged() override;

 private:
  void ApplyStep();
  void ZoomAt(const geo::Position_t& position, bool in);
  // Centres, zooms in fully, then out until fits (the screen's width and
  // height) says the current step shows enough.
  template <class Fits>
  void ZoomToFit(const geo::Position_t& centre, Fits fits);
  void NotifyScaleChanged();
  void NotifyScreenChanged();
  template <class Call>
  void ForEachListener(Call call);

  std::size_t m_step = 0;
  glo::AutoPtr_t<ProjectorIntf_t> m_projector;
  DistanceZoomScaleTable_t m_table;
  bool m_followUnits;
  bool m_updating = false;
  bool m_scaleChangePending = false;
  bool m_screenChangePending = false;
  std::set<ScaleListener_t*> m_listeners;
  std::mutex m_listenersLock;
};

}  // namespace map
