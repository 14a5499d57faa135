#pragma once
// The program's "Find Places": the find-by-name dialog over the map view
// and the document. Mode 0 is the plain dialog of Find Places..., with
// Make Waypoint... for the selected place; mode 1 the form that finds a
// place to insert into a route (it has no Make Waypoint...).

#include <memory>
#include <string>

#include "VD_FindWaypointProperties.h"
#include "fndw/FND_NameDialog.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_WaypointId.h"

namespace vd {

class MapWindow_t;

// A new user waypoint with the waypoint's record under a free name like
// its own, inserted with the transaction left open.
vdb::WaypointId_t CopyAsNewUserWaypoint(vdb::Database_t& database, const vdb::WaypointId_t& key);

class FindNameDialog_t : public fnd::NameDialog_t {
 public:
  // Empty texts keep the dialog's own OK caption and title; with a search
  // position the places show their distance and bearing from it.
  FindNameDialog_t(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& position, const std::wstring& okText,
                   const std::wstring& caption, int mode);
  ~FindNameDialog_t() override;
  int GetMode() const { return m_mode; }
  // The place selected when the dialog ended (null: none); it lives as
  // long as the dialog.
  const fnd::ResultIntf_t* GetChosenResult() const;
  void OnInitDialog() override;

 protected:
  // The waypoint dialog for a waypoint made from the selected place (a new
  // user waypoint also for a found document waypoint); OK there keeps the
  // place among the recent finds, Cancel takes the waypoint away again.
  void MakeWaypoint() override;
  void MakeWaypointFrom(const fnd::ResultIntf_t& result) override;
  void EnableButtons() override;
  void DisableButtons() override;
  // The Preferences sheet on its "Find" page, then the distances and
  // bearings in the units it left, whatever the sheet ended with.
  void OnPreferences() override;
  // The waypoint dialog (or the map point dialog) of a found waypoint; the
  // waypoint page follows what it changes.
  fnd::PropertiesIntf_t* GetPropertiesProvider() override;

 private:
  // Stands in for the waypoint page's notifications when there is none.
  class NoListener_t : public fnd::PropertiesListenerIntf_t {
    void OnPropertiesChanged() override {}
    void RememberId(std::uint32_t) override {}
    void OnWaypointKeyChanged(const std::wstring&) override {}
  };

  MapWindow_t& m_mapWindow;
  int m_mode;
  NoListener_t m_noListener;
  std::unique_ptr<FindWaypointProperties_t> m_properties;
};

}  // namespace vd
