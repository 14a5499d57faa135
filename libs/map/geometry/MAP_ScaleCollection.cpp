/*
 * Keeps several scales on one common view. The first scale added is the master: a zoom is carried
 * out on it, and the others then receive the scale, and where needed the centre, that it ended up
 * with. NotifyView afterwards tells the collection's own listeners once. The collection also
 * listens to its scales and passes on their screen changes. BeginUpdate holds both kinds of
 * message back until EndUpdate.
 */
#include "map/geometry/MAP_ScaleCollection.h"

#include <vector>

#include "glo/GLO_Exception.h"

namespace map {
namespace {

// Listeners may add or remove listeners while they are told; one removed
// before its turn is not called.
template <class Call>
void TellCollectionListeners(const std::set<ScaleListener_t*>& listeners, Call call) {
  const std::vector<ScaleListener_t*> snapshot(listeners.begin(), listeners.end());
  for (ScaleListener_t* listener : snapshot) {
    if (listeners.count(listener) != 0) call(*listener);
  }
}

}  // namespace

// The line comes from the caller, so the assertion points to the operation that was tried without
// a master.
ScaleIntf_t& ScaleCollection_t::RequireMaster(unsigned line) const {
  if (!m_master) throw glo::Assert_t(__FILE__, line);
  return *m_master;
}

void ScaleCollection_t::AddListener(ScaleListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  m_listeners.insert(listener);
}

void ScaleCollection_t::RemoveListener(ScaleListener_t* listener) { m_listeners.erase(listener); }

void ScaleCollection_t::PropagateScale() {
  // Reads the master's result instead of repeating the zoom, so scales that stood at different
  // steps are brought together. Callers have already checked that a master exists.
  const double scale = m_master->GetScale();
  for (ScaleIntf_t* s : m_scales) {
    if (s != m_master) s->SetScale(scale);
  }
}

void ScaleCollection_t::PropagateScaleAndCenter(const geo::Position_t& centre) {
  const double scale = m_master->GetScale();
  for (ScaleIntf_t* s : m_scales) {
    if (s == m_master) continue;
    s->SetCenter(centre);
    s->SetScale(scale);
  }
}

void ScaleCollection_t::SetView(const ProjectorView_t& view) {
  RequireMaster(__LINE__);
  for (ScaleIntf_t* s : m_scales) s->SetView(view);
  NotifyView();
}

void ScaleCollection_t::ZoomIn() {
  RequireMaster(__LINE__).ZoomIn();
  PropagateScale();
  NotifyView();
}

void ScaleCollection_t::ZoomInAt(const geo::Position_t& position) {
  RequireMaster(__LINE__).ZoomInAt(position);
  // Repeating the call on each scale could give different centres, since Scale_t keeps its centre
  // when the position lies outside its own view. The others take the master's centre instead.
  PropagateScaleAndCenter(m_master->GetCenter());
  NotifyView();
}

void ScaleCollection_t::ZoomOut() {
  RequireMaster(__LINE__).ZoomOut();
  PropagateScale();
  NotifyView();
}

void ScaleCollection_t::ZoomOutAt(const geo::Position_t& position) {
  RequireMaster(__LINE__).ZoomOutAt(position);
  PropagateScaleAndCenter(m_master->GetCenter());
  NotifyView();
}

void ScaleCollection_t::ZoomToBox(const geo::Box_t& box) {
  RequireMaster(__LINE__).ZoomToBox(box);
  // The fit is worked out for the master's screen alone; the others take over its scale, whatever
  // their own size.
  PropagateScaleAndCenter(box.GetCenter());
  NotifyView();
}

void ScaleCollection_t::ZoomToMapBox(const GenericMapBox_t& box) {
  RequireMaster(__LINE__).ZoomToMapBox(box);
  PropagateScaleAndCenter(box.GetCenter().ToPosition());
  NotifyView();
}

void ScaleCollection_t::SetZoomLevel(unsigned level) {
  RequireMaster(__LINE__).SetZoomLevel(level);
  PropagateScale();
  NotifyView();
}

void ScaleCollection_t::ZoomInFully() {
  RequireMaster(__LINE__).ZoomInFully();
  PropagateScale();
  NotifyView();
}

void ScaleCollection_t::ZoomOutFully() {
  RequireMaster(__LINE__).ZoomOutFully();
  PropagateScale();
  NotifyView();
}

void ScaleCollection_t::SetRotation(const double& degrees) {
  RequireMaster(__LINE__);
  for (ScaleIntf_t* s : m_scales) s->SetRotation(degrees);
  NotifyView();
}

void ScaleCollection_t::SetCenter(const geo::Position_t& centre) {
  RequireMaster(__LINE__).SetCenter(centre);
  for (ScaleIntf_t* s : m_scales) {
    if (s != m_master) s->SetCenter(centre);
  }
  NotifyView();
}

glo::SmartPtr_t<geo::Region_t> ScaleCollection_t::GetVisibleRegion() const {
  if (m_master) return m_master->GetVisibleRegion();
  return glo::SmartPtr_t<geo::Region_t>(new geo::Region_t(geo::Box_t()));
}

void ScaleCollection_t::SetScale(const double& scale) {
  RequireMaster(__LINE__);
  for (ScaleIntf_t* s : m_scales) s->SetScale(scale);
  NotifyView();
}

void ScaleCollection_t::SetReferenceLatitude(const double& degrees) {
  // The view sent to listeners carries no reference latitude, so nobody is notified, and without
  // scales the call does nothing.
  for (ScaleIntf_t* s : m_scales) s->SetReferenceLatitude(degrees);
}

void ScaleCollection_t::BeginUpdate() {
  // Set before the scales are touched, so that a message arriving from one of them is already held
  // back.
  m_suspended = true;
  for (ScaleIntf_t* s : m_scales) s->BeginUpdate();
}

void ScaleCollection_t::EndUpdate() {
  // The scales end their batches while the collection still holds its own,
  // so that their changes of screen reach the listeners as one.
  for (ScaleIntf_t* s : m_scales) s->EndUpdate();
  // Has to be cleared before the pending messages go out, or they would only be marked as pending
  // again.
  m_suspended = false;
  if (m_screenChangePending) OnScreenBoxChanged();
  if (m_viewChangePending) NotifyView();
}

void ScaleCollection_t::AddScale(ScaleIntf_t* scale) {
  glo::Assert(scale != nullptr, __FILE__, __LINE__);
  // Adding a scale twice has no effect, so the collection registers with it only once.
  if (!m_scales.insert(scale).second) return;
  scale->AddListener(this);
  // The first scale keeps its own view and sets it for the collection; each later one is brought
  // to the master's view below.
  if (!m_master) {
    m_master = scale;
    return;
  }
  // The batch lets the new scale's listeners hear of its changes together, not setter by setter.
  scale->BeginUpdate();
  scale->SetScale(m_master->GetScale());
  scale->SetCenter(m_master->GetCenter());
  scale->SetRotation(m_master->GetRotation());
  scale->SetReferenceLatitude(m_master->GetReferenceLatitude());
  // While the collection is suspended the scale's batch stays open, like those of the other
  // scales, and the collection's EndUpdate closes it.
  if (!m_suspended) scale->EndUpdate();
}

void ScaleCollection_t::RemoveScale(ScaleIntf_t* scale) {
  if (m_scales.erase(scale) == 0) return;
  scale->RemoveListener(this);
  // Closes a batch the collection may have opened, which its EndUpdate can no longer reach. The
  // collection has stopped listening by now, so a held screen change of this scale does not come
  // back to it.
  scale->EndUpdate();
  // The successor is whichever scale the set yields first, not the one added earliest.
  if (scale == m_master) m_master = m_scales.empty() ? nullptr : *m_scales.begin();
}

void ScaleCollection_t::OnScreenBoxChanged() {
  if (m_suspended) {
    m_screenChangePending = true;
    return;
  }
  m_screenChangePending = false;
  TellCollectionListeners(m_listeners, [](ScaleListener_t& l) { l.OnScreenBoxChanged(); });
}

void ScaleCollection_t::NotifyView() {
  if (m_suspended) {
    m_viewChangePending = true;
    return;
  }
  m_viewChangePending = false;
  // The last scale may have been removed during a batch; the pending mark is then dropped, as
  // there is no view to report.
  if (!m_master) return;
  const ProjectorView_t view{m_master->GetScale(), m_master->GetCenter(), m_master->GetRotation()};
  TellCollectionListeners(m_listeners, [&](ScaleListener_t& l) { l.OnScaleChanged(view); });
}

}  // namespace map
