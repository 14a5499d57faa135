#pragma once
// The calls the list pages and the map tools make on the dialog seam,
// recorded as texts.

#include <string>
#include <vector>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "VD_UserDataDialogs.h"

namespace vdapptest {

// The calls made on the dialog seam, one text each. A new waypoint is made
// and kept as the dialog left with OK would.
class RecordedDialogs_t : public vd::UserDataDialogsIntf_t {
 public:
  explicit RecordedDialogs_t(std::vector<std::wstring>& calls) : m_calls(calls) {}
  void OpenWaypoint(const vdb::WaypointId_t& key, int kind) override {
    m_calls.push_back(L"waypoint " + key.GetName().GetText() + L" " + std::to_wstring(kind));
  }
  void OpenWaypoints(const vdb::Database_t::WaypointKeySet_t& keys) override {
    std::wstring call = L"waypoints";
    for (const auto& key : keys) call += L" " + key.GetName().GetText();
    m_calls.push_back(call);
  }
  void OpenMapPoint(const vdb::WaypointId_t& key, int kind) override {
    m_calls.push_back(L"map point " + key.GetName().GetText() + L" " + std::to_wstring(kind));
  }
  void OpenNewWaypointAt(vd::MapWindow_t& window, const gdi::Point_t& point) override {
    m_calls.push_back(L"new waypoint");
    window.GetMapWaypointAt(point, false);
    vd::Document_t::GetDocument().GetDatabase().EndTransaction();
  }
  void OpenNewWaypointAtPosition(vd::MapWindow_t& window, const geo::Position_t& position) override {
    m_calls.push_back(L"new waypoint at " + std::to_wstring(position.GetLatitude()));
    window.CreateWaypointFromFeature({}, position, false);
    vd::Document_t::GetDocument().GetDatabase().EndTransaction();
  }
  void OpenRoute(const vdb::RouteId_t& key, bool addSelected) override {
    m_calls.push_back(L"route '" + key.GetName().GetText() + L"' " + (addSelected ? L"with selected" : L"empty"));
  }
  bool OpenTrack(const vdb::TrackId_t& key, bool newTrack) override {
    m_calls.push_back(L"track " + key.GetName().GetText() + (newTrack ? L" new" : L""));
    return trackOk;
  }
  void OpenMap(const vdb::Map_t& map) override { m_calls.push_back(L"map " + map.GetName().GetText()); }
  int OpenFindNearest(const geo::Position_t& centre, const std::wstring&, const std::wstring&, int mode,
                      const vd::FoundPlaceAction_t& onOk) override {
    m_calls.push_back(L"nearest " + std::to_wstring(centre.GetLatitude()) + L" " + std::to_wstring(mode));
    if (findNearestResult == 1 && onOk && chosenPlace != nullptr) onOk(*chosenPlace);
    return findNearestResult;
  }
  int OpenFindPlaces(vd::MapWindow_t&, const std::wstring&, const std::wstring&) override {
    m_calls.push_back(L"find places");
    return findPlacesResult;
  }
  int OpenFindRecent(vd::MapWindow_t&, const std::wstring&, const std::wstring&, int mode,
                     const vd::FoundPlaceAction_t& onOk) override {
    m_calls.push_back(L"recent places" + std::wstring(mode == 1 ? L" 1" : L""));
    if (findRecentResult == 1 && onOk && chosenPlace != nullptr) onOk(*chosenPlace);
    return findRecentResult;
  }
  // What the track and find dialogs end with (1 OK, 2 Cancel).
  bool trackOk = false;
  int findNearestResult = 2;
  int findPlacesResult = 2;
  int findRecentResult = 2;
  // The place an OK hands its caller.
  const fnd::ResultIntf_t* chosenPlace = nullptr;

 private:
  std::vector<std::wstring>& m_calls;
};

}  // namespace vdapptest
