/*
 * Keeps the document's selection together with one active track: a working copy of a track and a
 * run of selected points in it. A single selected track becomes the active one through
 * SyncActiveTrack and SetActiveTrack; callers change the copy and CommitActiveTrack stores it. The
 * observer brings database changes back: an update of the active track replaces the copy and
 * resets the run, and a finished transaction marks the summary stale. Listeners are told through
 * TellListeners, while m_quiet holds some notifications back. Subselection_t reads the run through
 * Selection_t::Instance.
 */
#include "VD_Selection.h"

#include <algorithm>
#include <limits>

#include "VD_Document.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The run's "end": the end of the working copy whatever its size.
constexpr std::size_t kRunEnd = std::numeric_limits<std::size_t>::max();

// Compares by the names' keys alone; other differences between two track keys do not count.
bool SameName(const vdb::Key_t& a, const vdb::Key_t& b) { return a.GetName().GetKey() == b.GetName().GetKey(); }

// Counts the selection's own notification (the base's are passed on
// otherwise) for the length of a scope.
class QuietScope_t {
 public:
  // A counter rather than a flag, so that scopes can nest: notifications resume when the outermost
  // one ends.
  explicit QuietScope_t(int& quiet) : m_quiet(quiet) { ++m_quiet; }
  ~QuietScope_t() { --m_quiet; }
  QuietScope_t(const QuietScope_t&) = delete;
  QuietScope_t& operator=(const QuietScope_t&) = delete;

 private:
  int& m_quiet;
};

std::wstring SelectionText(unsigned id) { return win::ResourceString_t(id, "Selection", __LINE__).Get(); }

}  // namespace

// ---- SelectionObserver_t ----

SelectionObserver_t::SelectionObserver_t(Selection_t& selection, Document_t& document)
    : vdb::SelectionObserver_t(&selection),
      m_selection(selection),
      m_database(document.GetDatabase()),
      m_documentSerial(document.GetSerial()) {
  m_database.GetBroadcaster().Attach(this);
}

SelectionObserver_t::~SelectionObserver_t() {
  // The database goes with its document; a later document is another one.
  if (!Document_t::Exists() || Document_t::GetDocument().GetSerial() != m_documentSerial) return;
  // An exception leaving a destructor would end the program.
  try {
    m_database.GetBroadcaster().Detach(this);
  } catch (...) {
    // nothing more can be done while the selection goes
  }
}

void SelectionObserver_t::OnTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  m_selection.OnActiveTrackUpdated(key, track);
}

void SelectionObserver_t::OnTransactionComplete(unsigned changeFlags) {
  // The base class handles the transaction first, then the summary is marked, so the next
  // GetSummary counts from the settled state.
  vdb::SelectionObserver_t::OnTransactionComplete(changeFlags);
  m_selection.MarkSummaryStale();
}

// ---- ActiveTrack_t ----

namespace {
// Turns an ordinal at or past the end into the lasting "end" mark and returns the usable position.
// With 5 points a stored 5 becomes kRunEnd and gives 5; when the track grows to 8 points the same
// mark gives 8. The stored ordinal is changed by a mere read.
std::size_t CutBack(std::size_t& ordinal, std::size_t count) {
  if (ordinal >= count) ordinal = kRunEnd;
  return std::min(ordinal, count);
}
}  // namespace

std::size_t Selection_t::ActiveTrack_t::GetRangeBegin() const { return CutBack(m_rangeBegin, m_track.GetPointCount()); }

std::size_t Selection_t::ActiveTrack_t::GetRangeEnd() const { return CutBack(m_rangeEnd, m_track.GetPointCount()); }

// ---- Selection_t ----

Selection_t& Selection_t::Instance() {
  static std::unique_ptr<Selection_t> selection;
  Document_t& document = Document_t::GetDocument();
  // Documents are told apart by serial. A reference got from here is no longer valid once another
  // document has replaced the one it was made for.
  if (!selection || selection->m_documentSerial != document.GetSerial()) {
    // The old selection goes before the new one is built; assignment alone would build the new
    // one, with its observer attached, while the old still existed.
    selection.reset();
    selection = std::make_unique<Selection_t>(document);
  }
  return *selection;
}

Selection_t::Selection_t(Document_t& document)
    : m_activeTrack(std::make_unique<ActiveTrack_t>()), m_documentSerial(document.GetSerial()) {
  // The observer comes after the active track exists, since a track update it passes on reads that
  // object at once.
  m_observer = std::make_unique<SelectionObserver_t>(*this, document);
}

Selection_t::~Selection_t() = default;

vdb::Database_t& Selection_t::GetDocumentDatabase() const { return m_observer->GetDatabase(); }

void Selection_t::AddSelectionListener(SelectionListener_t* listener) {
  glo::Assert(listener != nullptr, "Selection", __LINE__);
  // A listener added twice is kept once, so it gets each notification once and a single removal is
  // enough.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) m_listeners.push_back(listener);
}

bool Selection_t::HasSelectionListener(const SelectionListener_t* listener) const {
  return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void Selection_t::RemoveSelectionListener(SelectionListener_t* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

template <class Call>
void Selection_t::TellListeners(Call call) {
  // The listeners of this moment; one that another removes on the way is
  // not called any more.
  const std::vector<SelectionListener_t*> snapshot = m_listeners;
  for (SelectionListener_t* listener : snapshot) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) call(*listener);
  }
}

void Selection_t::OnSelectionChanged() {
  // Set before the quiet test, so that changes kept from the listeners still renew the summary.
  m_summaryStale = true;
  if (m_quiet > 0) return;
  TellListeners([](SelectionListener_t& l) { l.OnSelectionChanged(); });
}

// The base's notification is held back so that listeners hear of the change after the active track
// has been brought in line. SyncActiveTrack may come back here through SetActiveTrack; that inner
// call finds the track already active and goes no deeper.
void Selection_t::SelectTrack(const vdb::TrackId_t& key) {
  if (IsTrackSelected(key)) return;
  {
    const QuietScope_t quiet(m_quiet);
    vdb::Selection_t::SelectTrack(key);
  }
  SyncActiveTrack();
  OnSelectionChanged();
}

// Leaves the active track as it is, even when this makes a second selected track.
void Selection_t::SelectTrackWithoutSync(const vdb::TrackId_t& key) { vdb::Selection_t::SelectTrack(key); }

void Selection_t::Clear() {
  // Asked before the base empties the selection. An active track that is not in the database is
  // not selected by SetActiveTrack, so clearing a selection without tracks leaves it active.
  const bool hadTracks = !GetTracks().IsEmpty();
  vdb::Selection_t::Clear();
  if (hadTracks) EndActiveTrack();
}

void Selection_t::DeselectAllTracks() {
  if (GetTracks().IsEmpty()) return;
  vdb::Selection_t::DeselectAllTracks();
  EndActiveTrack();
}

void Selection_t::DeselectTrack(const vdb::TrackId_t& key) {
  if (!IsTrackSelected(key)) return;
  {
    const QuietScope_t quiet(m_quiet);
    vdb::Selection_t::DeselectTrack(key);
  }
  // Comes before the notification, so that listeners do not find a deselected track still active.
  if (m_activeTrack->m_active && SameName(key, m_activeTrack->m_key)) EndActiveTrack();
  OnSelectionChanged();
}

void Selection_t::RenameTrack(const vdb::TrackId_t& oldKey, const vdb::TrackId_t& newKey) {
  if (!IsTrackSelected(oldKey)) return;
  // Quiet to the end of the method. The base's methods are called directly because this class's
  // DeselectTrack would end the active track, and its SelectTrack would then load a fresh copy and
  // lose the run.
  const QuietScope_t quiet(m_quiet);
  vdb::Selection_t::DeselectTrack(oldKey);
  if (m_activeTrack->m_active && SameName(oldKey, m_activeTrack->m_key)) m_activeTrack->m_key = newKey;
  vdb::Selection_t::SelectTrack(newKey);
}

void Selection_t::ActivateRoute(const vdb::RouteId_t& key) {
  DeselectAllRoutes();
  SelectRoute(key);
}

void Selection_t::ActivateTrack(const vdb::TrackId_t& key) { SetActiveTrack(key); }

void Selection_t::ActivateWaypoint(const vdb::WaypointId_t& key) {
  DeselectAllWaypoints();
  SelectWaypoint(key);
}

void Selection_t::ActivateKmlOverlay(const vdb::KmlOverlayDataId_t& /*key*/) {
  // The selection has no way to activate an overlay.
  throw glo::Assert_t("Selection", __LINE__);
}

void Selection_t::ActivateWaypointGroup(const vdb::WaypointId_t& key) { ActivateWaypoint(key); }

void Selection_t::AssignActiveTrack(const vdb::TrackId_t& key, const vdb::Track_t* track) {
  ActiveTrack_t& active = *m_activeTrack;
  active.m_key = key;
  // Without a track the working copy stays as the caller left it; a track that is the working copy
  // itself needs no copying.
  if (track != nullptr && track != &active.m_track) active.m_track = *track;
  active.m_active = true;
  active.m_rangeBegin = kRunEnd;
  // Listeners are told once for each end of the run: at this first call the begin is already reset
  // and the old end still stands.
  OnSelectionChanged();
  active.m_rangeEnd = kRunEnd;
  OnSelectionChanged();
}

void Selection_t::SetActiveTrack(const vdb::TrackId_t& key) {
  // Empties the track selection first, so the key passed in must not refer to an element of it.
  DeselectAllTracks();
  const vdb::Database_t& database = GetDocumentDatabase();
  const auto stored = database.GetTracks().find(key);
  if (stored == database.GetTracks().end()) {
    // A key the database lacks starts an empty track that is active but not selected;
    // CommitActiveTrack can insert it later.
    m_activeTrack->m_track.ClearTrackpoints();
    AssignActiveTrack(key, nullptr);
  } else {
    // Made active before it is selected: SyncActiveTrack, called by SelectTrack, then finds the
    // same name and returns instead of starting over.
    AssignActiveTrack(stored->first, &stored->second);
    SelectTrack(stored->first);
  }
  TellListeners([](SelectionListener_t& l) { l.OnActiveTrackChanged(); });
}

void Selection_t::SyncActiveTrack() {
  if (GetTracks().GetCount() == 1) {
    // A copy, since SetActiveTrack begins by deselecting all tracks.
    const vdb::TrackId_t key = *GetTracks().begin();
    // The same track keeps its working copy and run, including changes not yet committed.
    if (m_activeTrack->m_active && SameName(key, m_activeTrack->m_key)) return;
    SetActiveTrack(key);
  } else {
    // No selected track, or more than one, means no active track.
    EndActiveTrack();
  }
}

void Selection_t::EndActiveTrack() {
  // The flag alone goes off; key and points stay in memory until another track is assigned.
  // Listeners are told even if no track was active.
  m_activeTrack->m_active = false;
  TellListeners([](SelectionListener_t& l) { l.OnActiveTrackReset(); });
}

Selection_t::ActiveTrack_t& Selection_t::GetActiveTrackData() {
  glo::Assert(m_activeTrack->m_active, "Selection", __LINE__);
  return *m_activeTrack;
}

// An active track is required, else the assertion in GetActiveTrackData fails. The copy is
// inserted when its key is new to the database and updated otherwise, in one transaction.
void Selection_t::CommitActiveTrack() {
  ActiveTrack_t& active = GetActiveTrackData();
  // The run as it stands after the caller's changes to the copy.
  active.GetRangeBegin();
  // Both calls matter for their side effect, not their result: a begin at 7 becomes the "end" mark
  // when the caller has cut the copy down to 6 points.
  active.GetRangeEnd();
  vdb::Database_t& database = GetDocumentDatabase();
  {
    // The database's news of this very change must not reset the run.
    const vdb::Detach_t quiet(database, m_observer.get());
    if (!database.HasTrack(active.m_key)) {
      database.InsertTrack(active.m_key, active.m_track);
      SelectTrack(active.m_key);
    } else {
      database.UpdateTrack(active.m_key, active.m_track);
    }
    database.EndTransaction();
  }
  // The database's news of the change was kept from the selection, and with
  // it the stale summary: a track drawn stroke by stroke is stored empty
  // first, and its length would stay 0 until it was selected anew.
  m_summaryStale = true;
  TellListeners([](SelectionListener_t& l) { l.OnActiveTrackChanged(); });
}

void Selection_t::RenameActiveTrack(const vdb::TrackId_t& key) { GetActiveTrackData().m_key = key; }

// The stored track wins: changes in the working copy that were not committed are replaced. Tracks
// other than the active one are ignored.
void Selection_t::OnActiveTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  ActiveTrack_t& active = *m_activeTrack;
  if (!active.m_active || !SameName(key, active.m_key)) return;
  active.m_track = track;
  active.m_rangeBegin = kRunEnd;
  OnSelectionChanged();
  active.m_rangeEnd = kRunEnd;
  OnSelectionChanged();
  TellListeners([](SelectionListener_t& l) { l.OnActiveTrackChanged(); });
}

std::size_t Selection_t::CheckedOrdinal(const point_iterator& it) const {
  const vdb::Track_t& copy = m_activeTrack->m_track;
  // The end is kept as the mark and not as a number, so it stays the end when points are added.
  if (it == copy.EndPoints()) return kRunEnd;
  const std::size_t ordinal = copy.OrdinalOf(it);
  // Equal iterators belong to the same track.
  glo::Assert(copy.IteratorAt(ordinal) == it, "Selection", __LINE__);
  return ordinal;
}

void Selection_t::ClearSelectedTrackpoints() {
  ActiveTrack_t& active = GetActiveTrackData();
  const std::size_t count = active.m_track.GetPointCount();
  // A run with both ends at the track's end is already empty, so listeners are not told again.
  if (active.GetRangeBegin() == count && active.GetRangeEnd() == count) return;
  active.m_rangeBegin = kRunEnd;
  active.m_rangeEnd = kRunEnd;
  OnSelectionChanged();
}

void Selection_t::SetSelectedTrackpointsBegin(const point_iterator& it) {
  GetActiveTrackData().m_rangeBegin = CheckedOrdinal(it);
  OnSelectionChanged();
}

void Selection_t::SetSelectedTrackpointsEnd(const point_iterator& it) {
  GetActiveTrackData().m_rangeEnd = CheckedOrdinal(it);
  OnSelectionChanged();
}

void Selection_t::SelectNearestTrackpoint(const map::PickIntf_t& window, const gdi::Point_t& point) {
  // Cleared first, so that a click that hits no point leaves nothing selected.
  ClearSelectedTrackpoints();
  const vdb::Track_t& copy = GetActiveTrackData().m_track;
  const int tolerance = window.GetHitTolerance(map::NrstFeature_t::kTrack);
  point_iterator nearest =
      copy.FindNearestTrackpoint(window.GetPickArea(point, static_cast<std::uint32_t>(std::max(tolerance, 0))));
  if (nearest == copy.EndPoints()) return;
  SetSelectedTrackpointsBegin(nearest);
  // The run is half open: point 3 of 10 gives begin 3 and end 4, and for the last point the end
  // becomes the "end" mark.
  ++nearest;
  SetSelectedTrackpointsEnd(nearest);
}

std::wstring Selection_t::GetItemTypeName() const {
  const std::size_t waypoints = GetWaypoints().GetCount();
  const std::size_t routes = GetRoutes().GetCount();
  const std::size_t tracks = GetTracks().GetCount();
  const std::size_t maps = GetMaps().size();
  struct Kind_t {
    std::size_t count, others;
    unsigned one, many;
  };
  const Kind_t kinds[] = {{waypoints, routes + tracks + maps, 9018, 8999},
                          {routes, waypoints + tracks + maps, 9019, 8997},
                          {tracks, waypoints + routes + maps, 9002, 8998},
                          {maps, waypoints + routes + tracks, 9020, 8996}};
  for (const Kind_t& kind : kinds) {
    // One kind alone gets its own name, singular or plural: two routes and nothing else give 8997,
    // one route gives 9019. A route with a waypoint matches no kind and falls through to 9017.
    if (kind.count > 0 && kind.others == 0) return SelectionText(kind.count == 1 ? kind.one : kind.many);
  }
  return SelectionText(IsEmpty() ? 9016 : 9017);
}

double Selection_t::GetSelectedTracksDistance() const {
  const vdb::Database_t& database = GetDocumentDatabase();
  double distance = 0.0;
  for (const vdb::TrackId_t& key : GetTracks()) {
    // A selected track the database does not hold adds nothing.
    if (const vdb::Track_t* track = database.FindTrack(key)) distance += track->GetSummary().length;
  }
  return distance;
}

const Selection_t::Summary_t& Selection_t::GetSummary() const {
  if (!m_summaryStale) return m_summary;
  // Built aside, so that an exception on the way leaves the old summary in place and still marked
  // stale.
  Summary_t summary;
  summary.maps = GetMaps().size();
  // Of the waypoints only user waypoints count, so this number can be lower than the number
  // selected.
  for (const vdb::WaypointId_t& key : GetWaypoints()) summary.userWaypoints += key.IsUserWaypoint() ? 1 : 0;
  summary.routes = GetRoutes().GetCount();
  summary.tracks = GetTracks().GetCount();
  if (summary.routes > 0) summary.routesLength = GetSelectedRoutesLength();
  if (summary.tracks > 0) summary.tracksDistance = GetSelectedTracksDistance();
  m_summary = summary;
  m_summaryStale = false;
  return m_summary;
}

double Selection_t::GetSelectedRoutesLength() const {
  const vdb::Database_t& database = GetDocumentDatabase();
  double length = 0.0;
  for (const vdb::RouteId_t& key : GetRoutes()) {
    if (const vdb::Route_t* route = database.FindRoute(key)) length += route->GetLength();
  }
  return length;
}

void Selection_t::CopyToDatabase(vdb::Database_t& target, bool skipActiveTrackPoints) const {
  const vdb::Database_t& document = GetDocumentDatabase();
  // The target is emptied next, which would wipe the document if it were the same database.
  glo::Assert(&target != &document, "Selection", __LINE__);
  target.Clear();
  for (const vdb::Map_t& map : GetMaps()) target.InsertMap(map);
  const ActiveTrack_t& active = *m_activeTrack;
  for (const vdb::TrackId_t& key : GetTracks()) {
    // With the flag set, the active track is left out as a whole when it has a selected run; other
    // selected tracks are still copied.
    if (skipActiveTrackPoints && active.m_active && SameName(key, active.m_key) && active.HasRange()) continue;
    const auto stored = document.GetTracks().find(key);
    if (stored == document.GetTracks().end()) continue;
    vdb::Track_t copy = stored->second;
    target.InsertTrack(stored->first, copy);
  }
  for (const vdb::WaypointId_t& key : GetWaypoints()) {
    const auto stored = document.GetWaypoints().find(key);
    if (stored != document.GetWaypoints().end()) target.InsertWaypoint(stored->first, stored->second);
  }
  for (const vdb::RouteId_t& key : GetRoutes()) {
    const auto stored = document.GetRoutes().find(key);
    if (stored == document.GetRoutes().end()) continue;
    // A route brings the waypoints of its points along even if they are not selected. They go in
    // before the route, and those the target already has are skipped.
    for (const vdb::RoutePoint_t& point : stored->second.points) {
      if (target.HasWaypoint(point.key)) continue;
      const auto waypoint = document.GetWaypoints().find(point.key);
      // A route through a waypoint the document lacks: the document is not
      // consistent.
      if (waypoint == document.GetWaypoints().end()) throw glo::Exception_t(__FILE__, __LINE__);
      target.InsertWaypoint(waypoint->first, waypoint->second);
    }
    target.InsertRouteAsIs(stored->first, stored->second);
  }
}

void Selection_t::PasteTrackpoints(vdb::ClipboardIntf_t& clipboard) {
  if (!IsActiveTrackSet()) return;
  vdb::Track_t pasted;
  // A clipboard without a track, or with an empty one, changes nothing; past this check the pasted
  // track has a first and a last point.
  if (!vdb::PasteTrack(clipboard, pasted) || pasted.GetPointCount() == 0) return;
  ActiveTrack_t& active = *m_activeTrack;
  vdb::Track_t& copy = active.m_track;
  // Both ends are copied by value before Reverse can swap them.
  const geo::Position_t first = pasted.BeginPoints()->position;
  const geo::Position_t last = pasted.GetLastTrackpoint().Get().position;
  const std::size_t at = active.GetRangeBegin();
  if (at < copy.GetPointCount()) {
    // Before a selected point: the pasted end nearer to it comes last.
    const geo::Position_t& next = copy.IteratorAt(at)->position;
    // With the pasted last point 5 away from the next one and the first point 2 away, the pasted
    // track is reversed and joins at the distance of 2.
    if (geo::GreatCircleDistance(last, next) > geo::GreatCircleDistance(first, next)) pasted.Reverse();
  } else if (copy.GetPointCount() > 0) {
    // At the end: the pasted end nearer to the last point comes first.
    const geo::Position_t end = copy.GetLastTrackpoint().Get().position;
    if (geo::GreatCircleDistance(last, end) < geo::GreatCircleDistance(first, end)) pasted.Reverse();
  }
  copy.InsertTrackpoints(copy.IteratorAt(at), pasted);
  vdb::Database_t& database = GetDocumentDatabase();
  // The observer stays attached here, unlike in CommitActiveTrack, so a notice of this update
  // resets the run through OnActiveTrackUpdated.
  database.UpdateTrack(active.m_key, copy);
  database.EndTransaction();
}

// ---- Subselection_t ----

Subselection_t& Subselection_t::Instance() {
  static Subselection_t subselection;
  return subselection;
}

bool Subselection_t::HasTrackPointRange() const {
  Selection_t& selection = Selection_t::Instance();
  // The active track is asked for first, because GetActiveTrackData asserts that there is one.
  return selection.IsActiveTrackSet() && selection.GetActiveTrackData().HasRange();
}

const vdb::Key_t& Subselection_t::GetTrackKey() const { return Selection_t::Instance().GetActiveTrackData().GetKey(); }

vdb::Track_t::point_iterator Subselection_t::GetTrackPointsBegin() const {
  const Selection_t::ActiveTrack_t& active = Selection_t::Instance().GetActiveTrackData();
  // The iterator belongs to the working copy, not to the stored track, so a change to the copy can
  // make it invalid.
  return active.GetTrack().IteratorAt(active.GetRangeBegin());
}

vdb::Track_t::point_iterator Subselection_t::GetTrackPointsEnd() const {
  const Selection_t::ActiveTrack_t& active = Selection_t::Instance().GetActiveTrackData();
  vdb::Track_t::point_iterator end = active.GetTrack().IteratorAt(active.GetRangeEnd());
  return ++end;
}

vdb::Route_t::const_via_iterator Subselection_t::GetRouteRangeBegin() const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

vdb::Route_t::const_via_iterator Subselection_t::GetRouteRangeEnd() const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

}  // namespace vd
