#pragma once
// The program's "Find Places": the find-by-name dialog over the map view
// and the document. Mode 0 is the plain dialog of Find Places..., with
// Make Waypoint... for the selected place; mode 1 the form that finds a
// place to insert into a route (it has no Make Waypoint...).

#include <string>

#include "dialogs/VD_FindPlaceDialog.h"
#include "fndw/FND_NameDialog.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace vd {

class MapWindow_t;

class FindNameDialog_t : public FindPlaceDialog_t<fnd::NameDialog_t> {
 public:
  // Empty texts keep the dialog's own OK caption and title; with a search
  // position the places show their distance and bearing from it.
  FindNameDialog_t(MapWindow_t& window, const glo::Optional_t<geo::Position_t>& position, const std::wstring& okText,
                   const std::wstring& caption, int mode);
  ~FindNameDialog_t() override;
  // The place selected when the dialog ended (null: none); it lives as
  // long as the dialog.
  const fnd::ResultIntf_t* GetChosenResult() const;

 protected:
  // The waypoint dialog for a waypoint made from the selected place; OK
  // there keeps the place among the recent finds.
  void MakeWaypoint() override;
  void MakeWaypointFrom(const fnd::ResultIntf_t& result) override;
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

  NoListener_t m_noListener;
};

}  // namespace vd
