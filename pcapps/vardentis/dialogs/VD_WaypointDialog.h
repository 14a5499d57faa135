#pragma once
// The properties dialog of the user's waypoints: one stored waypoint, several
// at once, or one made for it (at a map position or from a map feature).
//
// The dialog edits the document's database while it is open: a field goes
// to the database when the user changes or leaves it, so the map and the
// lists follow at once; the dialog's journal records it all, Cancel takes
// it back and OK leaves one Undo step. With several waypoints a field shows
// the common value or a mixed marker, and only fields the user touches are
// written to all of them. A move recalculates the routes that pass the
// waypoint; a cancelled recalculation takes the move back.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/VD_DatabaseDialog.h"
#include "mapview/VD_SavedMapView.h"
#include "VD_WaypointMeasures.h"
#include "afx/AFX_ComboBox.h"
#include "afx/AFX_ListCtrl.h"
#include "geo/GEO_Position.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

class wxImageList;

namespace afx {
class DataExchange_t;
class ImageSelector_t;
class LinkBarDialog_t;
}  // namespace afx
namespace map {
struct NrstFeature_t;
}

namespace vd {

class MapWindow_t;

class WaypointDialog_t : public DatabaseDialog_t {
 public:
  static constexpr unsigned kTemplateId = 8708;
  enum Control_t : int {
    kOk = 1,
    kCancel = 2,
    kNameLabel = 9253,
    kName = 8745,
    kSymbolLabel = 9252,
    kSymbol = 8758,
    kPositionLabel = 9254,
    kPosition = 8744,
    kAltitude = 8757,
    kAltitudeUnit = 8782,
    kAltitudeUnknown = 8786,
    kDepth = 8753,
    kDepthUnit = 8785,
    kDepthUnknown = 8788,
    kProximity = 8747,
    kProximityUnit = 8783,
    kProximityUnknown = 8787,
    kTemperature = 8913,
    kTemperatureUnit = 8914,
    kTemperatureUnknown = 8915,
    kComment = 8746,
    kDisplay = 8759,
    kDateLabel = 9255,
    kDate = 8916,
    kLinkPlaceholder = 8904,
    kStreet = 8754,
    kCity = 8760,
    kState = 8917,
    kPostalCode = 8755,
    kCountry = 8750,
    kPhone = 8918,
    kCategoriesLabel = 9411,
    kCategories = 8907,
    kRouteToIt = 8791,
    kShowOnMap = 8769,
    kDetails = 8911,
    kCompactBottom = 8905,
    kFullBottom = 8908,
  };
  // The edited flags, set by the user's edits (kMapMoved by Show On Map).
  enum Edited_t : int {
    kEditedAltitude,
    kEditedProximity,
    kEditedDepth,
    kEditedTemperature,
    kEditedComment,
    kEditedStreet,
    kEditedCity,
    kEditedPostalCode,
    kEditedState,
    kEditedCountry,
    kEditedPhone,
    kMapMoved,
    kEditedCount,
  };
  using Copies_t = std::map<vdb::WaypointId_t, vdb::Waypoint_t, vdb::NameOrder_t>;
  // Inserts the new waypoint into the document's database, leaving the
  // transaction open, and gives its key.
  using WaypointMaker_t = std::function<vdb::WaypointId_t()>;

  // One stored user waypoint; kind 1 edits it as a route's via point. A key
  // the document does not hold is glo::Assert_t, for every form.
  WaypointDialog_t(const vdb::WaypointId_t& key, int kind);
  explicit WaypointDialog_t(const vdb::Database_t::WaypointKeySet_t& keys);
  // A waypoint made for the dialog once it records, so that Cancel takes
  // it away again.
  explicit WaypointDialog_t(const WaypointMaker_t& makeWaypoint);
  // The forms of the map window: a new waypoint at a position, and one
  // made from a map feature.
  WaypointDialog_t(MapWindow_t& window, const geo::Position_t& position);
  WaypointDialog_t(MapWindow_t& window, const map::NrstFeature_t& feature);
  ~WaypointDialog_t() override;

  bool ApplyField(int controlId) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The controls into the copies (saving) or the copies into the controls;
  // false when a field refused its value (the user was told).
  bool UpdateData(bool saving);
  void OnShowOnMap();
  // Inverts "MoreWptDetails" and lays the dialog out for it.
  void OnToggleDetails();
  // An unknown box was clicked (its id).
  void OnUnknownClicked(int boxId);
  // A click on the check of a category's row (by row).
  void OnCategoryClicked(int row);
  // A text field's change, as the edit reports it.
  void OnFieldChanged(int controlId);

  const Copies_t& GetCopies() const { return m_copies; }
  bool IsEdited(Edited_t flag) const { return m_edited[static_cast<std::size_t>(flag)]; }
  int GetKind() const { return m_kind; }
  afx::ImageSelector_t& GetSymbolSelector() { return *m_symbol; }
  afx::LinkBarDialog_t& GetLinkBar() { return *m_linkBar; }
  afx::ListCtrl_t<int>& GetCategoryList() { return *m_categories; }
  // The category's state image in the list: 1 unchecked, 2 checked, 3 some.
  int GetCategoryState(unsigned category) const;

 private:
  enum class Form_t { kOne, kSeveral, kNew };
  WaypointDialog_t(Form_t form, int kind);
  void BuildControls();
  void BindControls();
  void AdoptNewWaypoint(const vdb::WaypointId_t& key);
  void CopyStored(const vdb::WaypointId_t& key);
  const vdb::Waypoint_t& Stored(const vdb::WaypointId_t& key, unsigned line) const;
  std::vector<const vdb::Waypoint_t*> ConstCopies() const;
  std::vector<vdb::Waypoint_t*> MutableCopies();
  bool FocusOnNoCommitControl() const;
  void InitCategoryList();
  void ApplyDetailsLayout();

  void DoDataExchange(const afx::DataExchange_t& dx);
  void ExchangeName(const afx::DataExchange_t& dx);
  void ExchangePosition(const afx::DataExchange_t& dx);
  void ExchangeMeasure(const afx::DataExchange_t& dx, MeasuredValue_t value);
  void ExchangeComment(const afx::DataExchange_t& dx);
  void ExchangeDateModified(const afx::DataExchange_t& dx);
  void ExchangeDisplayMode(const afx::DataExchange_t& dx);
  void ExchangeSymbol(const afx::DataExchange_t& dx);
  void ExchangeLinks(const afx::DataExchange_t& dx);
  void ExchangeCategories(const afx::DataExchange_t& dx);
  void ExchangeText(const afx::DataExchange_t& dx, int controlId, std::wstring vdb::Waypoint_t::*field, Edited_t flag);
  void ExchangePhone(const afx::DataExchange_t& dx);

  // Stores each copy whose field differs from its record, stamping the
  // modification time when asked.
  using Same_t = std::function<bool(const vdb::Waypoint_t& stored, const vdb::Waypoint_t& copy)>;
  bool CommitCompared(const Same_t& same, bool stamp);
  bool CommitPosition();
  bool CommitPhone();
  void RecalculateRoutesThrough(const vdb::WaypointId_t& key);

  Copies_t m_copies;
  unsigned m_savedFilter;
  std::wstring m_shownPosition;
  afx::LinkBarDialog_t* m_linkBar = nullptr;
  afx::ListCtrl_t<int>* m_categories;
  int m_kind;
  std::unique_ptr<wxImageList> m_categoryImages;
  afx::ImageSelector_t* m_symbol;
  afx::ComboBox_t<std::int32_t> m_display;
  std::array<bool, kEditedCount> m_edited{};
  SavedMapView_t m_savedView;
  // What each measured row showed when last loaded: a row that still
  // shows it was not touched and keeps every value as stored.
  struct ShownMeasure_t {
    int state = 0;
    std::wstring text;
  };
  std::array<ShownMeasure_t, 4> m_shownMeasures;
  bool m_initialised = false;
};

}  // namespace vd
