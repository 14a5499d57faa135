#pragma once
// The "Maps" tab: the map set, one row per chosen tile with its area and the
// size it takes on a device, the number of maps and the estimated size of
// the whole set under the list, whether routing data goes with the maps,
// and the map-set name with the button that changes it. The rows' selection
// is the application's selection of maps, both ways; Enter or a double
// click on the one selected map shows its properties.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <map>

#include "VD_MapSetRows.h"
#include "pages/VD_RecordListPage.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_Static.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Map.h"

namespace vd {

// The columns of the Maps page, kept under "Tabs\Maps".
class MapsHeader_t : public afx::Header_t {
 public:
  MapsHeader_t();
};

class MapsPage_t : public RecordListPage_t<vdb::Map_t, vdb::Database_t::MapTable_t> {
 public:
  static constexpr unsigned kTemplateId = 123;
  enum Control_t : int { kList = 1047, kTotal = 1057, kRouteData = 1367, kNameButton = 1073, kNameLabel = 1074 };

  explicit MapsPage_t(wxWindow* parent);

  void SelectAll() override;
  void OnOpenItem() override;
  // Opens what the selection holds as it is: a waypoint selected beside
  // the map keeps the dialog shut.
  void OnListDoubleClick() override { OnOpenItem(); }
  // The data exchange at a view update: the rows again after a preferences
  // change, the selection marked, the map-set name shown.
  void RefreshPage() override;
  // The rows as the base refills them; the map set's name whenever it
  // changed (an opened document's, a receive's, a rename's, an undo's).
  void OnTransactionComplete(unsigned changeFlags) override;

  // The route data box was clicked: "RouteCalcData" takes its state, the
  // sizes change.
  void OnRouteDataClicked();
  // The map-set name dialog; its OK shows the new name.
  void OnNameButton();

  // What a row shows (the last rebuild's); null for a map not listed.
  const MapSetRow_t* FindRow(const vdb::Map_t& map) const;
  afx::Static_t& GetTotalLabel() { return m_total; }
  wxCheckBox& GetRouteDataBox() { return *m_routeData.Get(); }
  wxStaticText& GetNameLabel() { return *m_nameLabel.Get(); }

 protected:
  const vdb::Database_t::MapTable_t& GetTable() const override;
  int CompareKeys(const vdb::Map_t& a, const vdb::Map_t& b, int column) const override;
  bool IsSelected(const vdb::Map_t& key) const override;
  void SetSelected(const vdb::Map_t& key, bool selected) override;
  void RestrictSelection() override;
  void MakeRow(const vdb::Map_t& key, std::vector<std::wstring>& texts, int& image) const override;
  void BuildControls() override;
  void BeforeRebuild() override;
  void AfterRebuild() override;

 private:
  void BindControls();
  void ShowTotal();
  void ShowMapSetName();
  void SetTotal(const std::wstring& text, const wxColour& colour, bool bold);
  void WrapRouteDataLabel();

  std::map<vdb::Map_t, MapSetRow_t, vdb::MapOrder_t> m_rows;
  afx::Static_t m_total;
  afx::Ctrl_t<wxCheckBox> m_routeData;
  afx::Ctrl_t<wxButton> m_nameButton;
  afx::Ctrl_t<wxStaticText> m_nameLabel;
  bool m_offersRoutingData = false;
};

}  // namespace vd
