#pragma once
// Small fixtures for the database tests: named keys, a database with the
// application's defaults, an observer that logs what it hears, and the
// journal as text.

#include <functional>
#include <string>
#include <vector>

#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"

namespace vdbtest {

inline vdb::WaypointId_t Wpt(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
// A waypoint that exists only for routes (a map point).
inline vdb::WaypointId_t MapPoint(const std::wstring& name) {
  vdb::WaypointId_t key = Wpt(name);
  key.type = 8;
  return key;
}
inline vdb::RouteId_t Rte(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
inline vdb::TrackId_t Trk(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }
inline vdb::KmlOverlayDataId_t Kovl(const std::wstring& name) { return vdb::KmlOverlayDataId_t(vdb::Name_t(name)); }

// A waypoint told apart by its comment.
inline vdb::Waypoint_t WptValue(const std::wstring& comment) {
  vdb::Waypoint_t waypoint;
  waypoint.comment = comment;
  return waypoint;
}

inline vdb::Route_t RouteThrough(const std::vector<vdb::WaypointId_t>& keys) {
  vdb::Route_t route;
  for (const vdb::WaypointId_t& key : keys) route.points.emplace_back(key);
  return route;
}

// The document's database: no prefix, names up to 32 characters.
inline vdb::Database_t MakeDatabase() { return vdb::Database_t(vdb::Name_t(L""), 32); }

// Logs every notification as a short text, e.g. "WptInserted A".
class LogObserver_t : public vdb::StdObserver_t {
 public:
  std::vector<std::string> log;
  // Called after logging, for observers that act during a delivery.
  std::function<void(const std::string&)> onEvent;

  void OnKmlOverlaysCleared() override { Add("KovlsCleared"); }
  void OnKmlOverlayErased(const vdb::KmlOverlayDataId_t& k) override { Add("KovlErased " + N(k)); }
  void OnKmlOverlayInserted(const vdb::KmlOverlayDataId_t& k, const vdb::KmlOverlayData_t&) override {
    Add("KovlInserted " + N(k));
  }
  void OnMapInserted(const vdb::Map_t& m) override { Add("MapInserted " + N(m)); }
  void OnMapErased(const vdb::Map_t& m) override { Add("MapErased " + N(m)); }
  void OnMapsCleared() override { Add("MapsCleared"); }
  void OnRt0Cleared() override { Add("Rt0Cleared"); }
  void OnRt0Erased() override { Add("Rt0Erased"); }
  void OnRt0Inserted(const vdb::Route0Entry_t& e) override { Add("Rt0Inserted " + N(e.route)); }
  void OnRteKeyChanged(const vdb::RouteId_t& a, const vdb::RouteId_t& b) override {
    Add("RteKeyChanged " + N(a) + ">" + N(b));
  }
  void OnRtesCleared() override { Add("RtesCleared"); }
  void OnRteErased(const vdb::RouteId_t& k) override { Add("RteErased " + N(k)); }
  void OnRteInserted(const vdb::RouteId_t& k, const vdb::Route_t&) override { Add("RteInserted " + N(k)); }
  void OnRteUpdated(const vdb::RouteId_t& k, const vdb::Route_t&) override { Add("RteUpdated " + N(k)); }
  void OnTrackKeyChanged(const vdb::TrackId_t& a, const vdb::TrackId_t& b) override {
    Add("TrkKeyChanged " + N(a) + ">" + N(b));
  }
  void OnTracksCleared() override { Add("TrksCleared"); }
  void OnTrackErased(const vdb::TrackId_t& k) override { Add("TrkErased " + N(k)); }
  void OnTrackInserted(const vdb::TrackId_t& k, const vdb::Track_t&) override { Add("TrkInserted " + N(k)); }
  void OnTrackUpdated(const vdb::TrackId_t& k, const vdb::Track_t&) override { Add("TrkUpdated " + N(k)); }
  void OnWaypointKeyChanged(const vdb::WaypointId_t& a, const vdb::WaypointId_t& b) override {
    Add("WptKeyChanged " + N(a) + ">" + N(b));
  }
  void OnWaypointsCleared() override { Add("WptsCleared"); }
  void OnWaypointErased(const vdb::WaypointId_t& k) override { Add("WptErased " + N(k)); }
  void OnWaypointInserted(const vdb::WaypointId_t& k, const vdb::Waypoint_t&) override { Add("WptInserted " + N(k)); }
  void OnWaypointUpdated(const vdb::WaypointId_t& k, const vdb::Waypoint_t&) override { Add("WptUpdated " + N(k)); }
  void OnVolumeLabelReset() override { Add("LabelReset"); }
  void OnVolumeLabelChanged(const vdb::VolumeLabel_t& l) override { Add("LabelChanged " + Narrow(l.text)); }
  void OnTransactionStarted() override { Add("Started"); }
  void OnTransactionComplete(unsigned flags) override { Add("Complete " + std::to_string(flags)); }

  std::size_t Count(const std::string& event) const {
    std::size_t n = 0;
    for (const std::string& e : log) n += e == event;
    return n;
  }

  static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

 private:
  static std::string N(const vdb::Key_t& key) { return Narrow(key.GetName().GetText()); }
  void Add(const std::string& event) {
    log.push_back(event);
    if (onEvent) onEvent(event);
  }
};

// The journal as text: "S", "C" and one word per action with its key and,
// for records, the waypoint comment, e.g. "WptUpdate A(x)".
std::string Show(const jnl::Journal_t& journal);

// The names of keys, in their order.
template <class Keys>
std::vector<std::wstring> Names(const Keys& keys) {
  std::vector<std::wstring> names;
  for (const auto& key : keys) names.push_back(key.GetName().GetText());
  return names;
}

// The waypoint names of a route's points, in route order.
inline std::vector<std::wstring> PointNames(const vdb::Route_t& route) {
  std::vector<std::wstring> names;
  for (const vdb::RoutePoint_t& point : route.points) names.push_back(point.key.GetName().GetText());
  return names;
}

// Every point of a track, segment after segment.
inline std::vector<vdb::Trackpoint_t> PointsOf(const vdb::Track_t& track) {
  std::vector<vdb::Trackpoint_t> points;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) points.push_back(*it);
  return points;
}

}  // namespace vdbtest
