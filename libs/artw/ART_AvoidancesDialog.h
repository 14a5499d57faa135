#pragma once
// "Manage Route Avoidances" (template 11100): on a map of one routable
// product at a time the user draws road avoidances (a stretch of road
// between two clicked places) and area avoidances (dragged boxes), sees
// them in a list, renames and deletes them. The dialog works on a private
// copy of the stored avoidances, loaded at its first opening and kept, with
// the record of what changed, for as long as the dialog lives (the Routing
// page's lifetime); only SaveAvoidances, from the page's apply, writes the
// changes back, and then the main map draws them anew.

#include <wx/choice.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_ComboBox.h"
#include "afx/AFX_Dialog.h"
#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesEdits.h"
#include "art/ART_AvoidancesSelection.h"
#include "artw/ART_PreferencesPage.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_RoutePreferences.h"

class wxKeyEvent;

namespace afx {
class DialogToolBar_t;
class SizeGrip_t;
}  // namespace afx

namespace map {
class Window_t;
}

namespace tdb {
class Product_t;
}

namespace art {

class AvoidancesListCtrl_t;
class AvoidancesMapWindow_t;

class AvoidancesDialog_t : public afx::Dialog_t,
                           public AvoidancesDatabaseListener_t,
                           public AvoidancesEditorIntf_t,
                           private glo::NonCopyable_t {
 public:
  static constexpr unsigned kTemplateId = 11100;
  static constexpr unsigned kToolBarId = 11104;
  enum : int {
    kToolBarPlaceholderId = 11115,
    kMapId = 11124,
    kProductsId = 11122,
    kListId = 11123,
  };
  enum Command_t : int {
    kAddRoadCommand = 11106,
    kChangeStartCommand = 11107,
    kChangeStopCommand = 11108,
    kPropertiesCommand = 11109,
    kDeleteKeyCommand = 11110,
    kZoomInKeyCommand = 11111,
    kZoomOutKeyCommand = 11112,
    kAddAreaCommand = 11113,
    kDeleteCommand = 11119,
    kZoomInCommand = 11120,
    kZoomOutCommand = 11121,
  };
  // The keys of accelerator table 11105 and their commands.
  struct Accelerator_t {
    int key;
    int command;
  };
  static const std::vector<Accelerator_t>& GetAccelerators();

  // Over the application's map window (borrowed; the product it shows is
  // the first one offered) and the route preferences (borrowed) whose
  // avoidances it edits.
  AvoidancesDialog_t(map::Window_t* mainMapWindow, vdb::RoutePreferencesIntf_t& preferences,
                     wxWindow* parent = nullptr);
  ~AvoidancesDialog_t() override;

  // AvoidancesEditorIntf_t
  int DoModal() override;
  bool IsModified() const override { return m_edits.IsModified(); }
  // Writes the changes back (nothing before the first opening) and has the
  // main map draw the stored avoidances anew.
  void SaveAvoidances() override;

  void OnInitDialog() override;
  // "Close": keeps the window's place.
  void OnOK();
  // A tool-bar, menu or key command; false for one the dialog does not know.
  bool RunCommand(int command);
  // Whether the command is enabled and shown pressed now.
  bool IsCommandEnabled(int command) const;
  bool IsCommandChecked(int command) const;
  // The product chosen in the list of products.
  void OnProductChosen();
  // A key before the dialog's own handling: the accelerators, then Escape
  // for a tool to cancel. True when the key was used.
  bool PreTranslateKey(const wxKeyEvent& key);

  AvoidancesMapWindow_t& GetMapWindow() { return *m_map; }
  AvoidancesListCtrl_t& GetList() { return *m_list; }
  AvoidancesDatabase_t& GetDatabase() { return m_database; }
  AvoidancesSelection_t& GetSelection() { return m_selection; }
  const AvoidancesEdits_t& GetEdits() const { return m_edits; }

  // The database: erased avoidances leave the map.
  void OnRteErased(const vdb::RouteId_t& key) override;
  void OnAreaAvoidanceErased(const std::wstring& name) override;

 private:
  void BuildControls();
  const tdb::Product_t& ChooseProduct();
  void FillProductCombo(const tdb::Product_t& chosen);
  void RegisterLayout();
  void OnSize(wxSizeEvent& event);
  bool HasSelectedAvoidance() const;

  map::Window_t* m_mainMap;
  vdb::RoutePreferencesIntf_t& m_preferences;
  AvoidancesDatabase_t m_database;
  AvoidancesEdits_t m_edits;
  AvoidancesSelection_t m_selection;
  AvoidancesMapWindow_t* m_map = nullptr;  // a child window, destroyed before the members it uses
  std::unique_ptr<AvoidancesListCtrl_t> m_list;
  afx::ComboBox_t<std::uint32_t> m_products;
  glo::Optional_t<std::uint32_t> m_zoomLevel;
  glo::Optional_t<geo::Position_t> m_center;
  afx::SizeGrip_t* m_grip = nullptr;
  afx::DialogToolBar_t* m_toolBar = nullptr;
  bool m_laidOut = false;
};

}  // namespace art
