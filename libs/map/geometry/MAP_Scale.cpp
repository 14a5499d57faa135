/*
 * Moves a projector along the discrete steps of a zoom table and tells listeners about the result.
 * Step 0 is the closest view and the last step the widest, while zoom levels count the other way.
 * A zoom changes m_step first, then gives the projector that step's scale, then notifies. Between
 * BeginUpdate and EndUpdate a notification only sets a pending flag, and EndUpdate sends at most
 * one of each kind. The mutex covers the listener set, not the step or the projector.
 */
#include "map/geometry/MAP_Scale.h"

#include <cmath>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_AngledProjector.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/MAP_GenericScreenBox.h"

namespace map {
namespace {

constexpr double kInitialScale = 2147483648.0;  // 2^31
constexpr double kInitialReferenceLatitude = 35.0;

glo::AutoPtr_t<ProjectorIntf_t> MakeScaleProjector(int kind) {
  const geo::Position_t centre;
  const gdi::Rect_t screen;
  if (kind == Scale_t::kUnturned) {
    return glo::AutoPtr_t<ProjectorIntf_t>(
        new CosProjector_t(kInitialScale, centre, screen, kInitialReferenceLatitude));
  }
  if (kind == Scale_t::kTurnable) {
    return glo::AutoPtr_t<ProjectorIntf_t>(
        new AngledProjector_t(0.0, kInitialScale, centre, screen, kInitialReferenceLatitude));
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

// A scale that is not a number has no nearest step.
void RequireFiniteScaleValue(double scale) {
  if (!std::isfinite(scale)) throw glo::OutOfRange_t(__FILE__, __LINE__);
}

// The box's spans as an extent; a box's height never exceeds 2^31.
Extent_t BoxExtent(const geo::Box_t& box) {
  return {static_cast<std::uint32_t>(box.Height()), box.Width()};
}

}  // namespace

Scale_t::Scale_t(int kind, unsigned initialLevel, bool followUnits)
    : m_projector(MakeScaleProjector(kind)), m_table(DistanceZoomScaleTable_t::GetCurrent()), m_followUnits(followUnits) {
  // Comes before the registration below: a level outside the table throws here, and since no
  // destructor runs after a failed constructor, a listener registered earlier would stay behind in
  // the unit settings.
  SetZoomLevel(initialLevel);
  // A tile job's scale stays out of the unit settings: a change of units on
  // the interface thread must not rewrite its table while it renders (the
  // tile factory redraws every tile after a change of units anyway).
  if (m_followUnits) mat::GetUnitSettings().AddListener(this);
}

Scale_t::~Scale_t() {
  if (!m_followUnits) return;
  try {
    mat::GetUnitSettings().RemoveListener(this);
  } catch (...) {
    // The settings may be gone at exit; there is nothing left to tell.
  }
}

ProjectorIntf_t& Scale_t::Projector() const { return *m_projector; }

void Scale_t::AddListener(ScaleListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  std::lock_guard guard(m_listenersLock);
  m_listeners.insert(listener);
}

void Scale_t::RemoveListener(ScaleListener_t* listener) {
  std::lock_guard guard(m_listenersLock);
  m_listeners.erase(listener);
}

// Callers store the new m_step first. The projector gets its scale before anyone is told, so a
// listener that queries the projector already sees the new view.
void Scale_t::ApplyStep() {
  Projector().SetScale(m_table.GetScaleValue(m_step));
  NotifyScaleChanged();
}

void Scale_t::SetView(const ProjectorView_t& view) {
  RequireFiniteScaleValue(view.scale);
  ProjectorView_t snapped = view;
  const std::size_t step = m_table.GetNearestStep(view.scale);
  snapped.scale = m_table.GetScaleValue(step);
  Projector().SetView(snapped);
  // Stored only after the projector has accepted the view, so a refused one (a rotation that is
  // not finite, say) leaves the step matching the old scale.
  m_step = step;
  NotifyScaleChanged();
}

void Scale_t::ZoomIn() {
  // At the closest step nothing happens and no listener is called; without the test the unsigned
  // step would wrap below 0.
  if (!CanZoomIn()) return;
  --m_step;
  ApplyStep();
}

void Scale_t::ZoomOut() {
  if (!CanZoomOut()) return;
  ++m_step;
  ApplyStep();
}

void Scale_t::ZoomInFully() {
  if (!CanZoomIn()) return;
  m_step = 0;
  ApplyStep();
}

void Scale_t::ZoomOutFully() {
  if (!CanZoomOut()) return;
  m_step = m_table.GetStepCount() - 1;
  ApplyStep();
}

void Scale_t::SetZoomLevel(unsigned level) {
  if (level >= m_table.GetStepCount()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // Levels count from the widest view: in a table of 20 steps, level 0 is step 19 and level 19 is
  // step 0. The range check above keeps this subtraction from wrapping.
  m_step = m_table.GetStepCount() - 1 - level;
  ApplyStep();
}

unsigned Scale_t::GetZoomLevel() const { return static_cast<unsigned>(m_table.GetStepCount() - 1 - m_step); }

void Scale_t::SetScale(const double& scale) {
  RequireFiniteScaleValue(scale);
  // The requested scale is snapped to a step of the table, so GetScale may return another value.
  // Listeners are told even when the step stays the same.
  m_step = m_table.GetNearestStep(scale);
  ApplyStep();
}

void Scale_t::SetRotation(const double& degrees) {
  Projector().SetRotation(degrees);
  NotifyScaleChanged();
}

void Scale_t::SetCenter(const geo::Position_t& centre) {
  Projector().SetCenter(centre);
  NotifyScaleChanged();
}

void Scale_t::ZoomInAt(const geo::Position_t& position) { ZoomAt(position, true); }
void Scale_t::ZoomOutAt(const geo::Position_t& position) { ZoomAt(position, false); }

// Zooms one step while holding the given position at the same screen point, by measuring how far
// the change of scale moves it and shifting the centre by that amount.
void Scale_t::ZoomAt(const geo::Position_t& position, bool in) {
  ProjectorIntf_t& projector = Projector();
  const geo::Box_t box = projector.GetVisibleBox();
  const bool inView = !box.IsEmpty() && position.GetLatitude() >= box.GetSouth() &&
                      position.GetLatitude() <= box.GetNorth() && box.ContainsLongitude(position.GetLongitude());
  // A position outside the view has no place on the screen to hold, so the zoom keeps the centre.
  if (!inView) {
    in ? ZoomIn() : ZoomOut();
    return;
  }
  if (in ? !CanZoomIn() : !CanZoomOut()) return;
  const gdi::Point_t before = projector.MapToScreen(position);
  in ? --m_step : ++m_step;
  projector.SetScale(m_table.GetScaleValue(m_step));
  // Must be measured after the new scale is set and before the centre moves, since the difference
  // from the first point is the shift to undo.
  const gdi::Point_t after = projector.MapToScreen(position);
  const gdi::Point_t centre = projector.GetCenterPoint();
  // With the centre at x 100 and the position at 150, halving the scale moves the position to 200.
  // The map point now at 100 + 50 = 150 becomes the centre, which brings the position back to 150.
  projector.SetCenter(projector.ScreenToMap({centre.x + (after.x - before.x), centre.y + (after.y - before.y)}));
  NotifyScaleChanged();
}

template <class Fits>
void Scale_t::ZoomToFit(const geo::Position_t& centre, Fits fits) {
  // One batch of its own; a batch of the caller's is left for the caller to
  // end.
  const bool ownBatch = !m_updating;
  BeginUpdate();
  try {
    if (!(centre == GetCenter())) SetCenter(centre);
    const gdi::Rect_t& screen = Projector().GetScreenRect();
    const float width = screen.width;
    const float height = screen.height;
    // Starting from the closest step makes the first step that fits the closest one that does. If
    // none fits, the loop ends at the widest step. The batch turns these many steps into one
    // notification.
    ZoomInFully();
    while (CanZoomOut() && !fits(width, height)) ZoomOut();
  } catch (...) {
    // A batch left open would hold back every later notification, so it is closed on failure too.
    if (ownBatch) {
      try {
        EndUpdate();
      } catch (...) {
        // The failure of the zoom is the one to report.
      }
    }
    throw;
  }
  if (ownBatch) EndUpdate();
}

void Scale_t::ZoomToBox(const geo::Box_t& box) {
  const Extent_t extent = BoxExtent(box);
  ZoomToFit(box.GetCenter(), [&](float width, float height) {
    const gdi::Size_t size = Projector().ExtentToPixelSize(extent);
    // Strictly greater: a box that projects to exactly the screen's width or height does not fit
    // and costs one more step out.
    return width > size.width && height > size.height;
  });
}

void Scale_t::ZoomToMapBox(const GenericMapBox_t& box) {
  const geo::Position_t corners[4] = {box.GetTop().ToPosition(), box.GetBottom().ToPosition(),
                                      box.GetLeft().ToPosition(), box.GetRight().ToPosition()};
  ZoomToFit(box.GetCenter().ToPosition(), [&](float width, float height) {
    const ProjectorIntf_t& projector = Projector();
    // The corners are projected again for each step, because every ZoomOut changes the projector's
    // scale.
    const GenericScreenBox_t onScreen(projector.MapToScreen(corners[0]), projector.MapToScreen(corners[1]),
                                      projector.MapToScreen(corners[2]), projector.MapToScreen(corners[3]),
                                      projector.GetRotation());
    return onScreen.GetWidth() < width && onScreen.GetHeight() < height;
  });
}

void Scale_t::EndUpdate() {
  // Cleared first, or the two calls below would only mark their changes as pending again. Batches
  // do not nest: one EndUpdate closes any number of BeginUpdate calls.
  m_updating = false;
  if (m_screenChangePending) NotifyScreenChanged();
  if (m_scaleChangePending) NotifyScaleChanged();
}

void Scale_t::SetScreenRect(const gdi::Rect_t& rect) {
  const gdi::Rect_t& current = Projector().GetScreenRect();
  auto near = [](float a, float b) { return std::fabs(a - b) < 0.000001f; };
  if (near(rect.x, current.x) && near(rect.y, current.y) && near(rect.width, current.width) &&
      near(rect.height, current.height)) {
    return;
  }
  Projector().SetScreenRect(rect);
  NotifyScreenChanged();
}

std::wstring Scale_t::GetScaleLabel() const { return m_table.GetStepLabel(m_step); }

std::wstring Scale_t::GetScaleLabel(double pixels) const { return m_table.GetLabel(m_step, pixels); }

void Scale_t::OnUnitsChanged() {
  const double scale = GetScale();
  // Until SetScale has run, m_step still counts in the old table and may not fit the new one; the
  // saved scale is what carries the view across.
  m_table = DistanceZoomScaleTable_t::GetCurrent();
  SetScale(scale);
}

template <class Call>
void Scale_t::ForEachListener(Call call) {
  // Listeners may add or remove listeners while they are told; one removed
  // before its turn is not called.
  std::vector<ScaleListener_t*> snapshot;
  {
    std::lock_guard guard(m_listenersLock);
    snapshot.assign(m_listeners.begin(), m_listeners.end());
  }
  for (ScaleListener_t* listener : snapshot) {
    {
      // The lock is released again before the call, so a listener can add or remove listeners
      // without blocking on a mutex its own thread holds.
      std::lock_guard guard(m_listenersLock);
      if (m_listeners.count(listener) == 0) continue;
    }
    call(*listener);
  }
}

void Scale_t::NotifyScaleChanged() {
  if (m_updating) {
    m_scaleChangePending = true;
    return;
  }
  // Reset before the listeners run, so that a change one of them makes inside a new batch keeps
  // its own pending mark.
  m_scaleChangePending = false;
  // Taken once, so each listener in this round gets the same view even if an earlier one moves the
  // projector.
  const ProjectorView_t view = Projector().GetView();
  ForEachListener([&](ScaleListener_t& l) { l.OnScaleChanged(view); });
}

void Scale_t::NotifyScreenChanged() {
  if (m_updating) {
    m_screenChangePending = true;
    return;
  }
  m_screenChangePending = false;
  ForEachListener([](ScaleListener_t& l) { l.OnScreenBoxChanged(); });
}

}  // namespace map
