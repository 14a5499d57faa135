#pragma once
// The Routes tab: the document's routes with colour, name, length, time,
// course and via points; a route opens in the route dialog; one selected
// route can be duplicated, inverted or recalculated from the menu.

#include <functional>

#include "pages/VD_RecordListPage.h"
#include "afx/AFX_Header.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_RouteId.h"

namespace vd {

// The columns of the Routes page, kept under "Tabs\Routes".
class RoutesHeader_t : public afx::Header_t {
 public:
  RoutesHeader_t();
};

class RoutesPage_t : public RecordListPage_t<vdb::RouteId_t, vdb::Database_t::RouteTable_t> {
 public:
  static constexpr unsigned kTemplateId = 8711;
  static constexpr int kList = 8755;
  static constexpr unsigned kDuplicateCommand = 9204;
  static constexpr unsigned kInvertCommand = 9226;
  static constexpr unsigned kRecalculateCommand = 9227;
  static constexpr unsigned kSelectMapsAroundCommand = 32899;

  explicit RoutesPage_t(wxWindow* parent);

  void SelectAll() override;
  void AddContextMenuItems(wxMenu& menu) override;
  bool OnContextMenuCommand(unsigned command) override;
  void OnOpenItem() override;

  // The row order of two routes in a column; ties by name.
  int CompareRoutes(const vdb::RouteId_t& a, const vdb::RouteId_t& b, int column) const;

  // Whether the map window offers Select Maps Around, and the threading the
  // route commands run under; tests answer (empty puts the program's back).
  static void SetOpenMapQuery(std::function<bool()> query);
  static void SetTaskThreading(std::function<tui::TaskThreadingIntf_t&()> threading);

 protected:
  const vdb::Database_t::RouteTable_t& GetTable() const override;
  int CompareKeys(const vdb::RouteId_t& a, const vdb::RouteId_t& b, int column) const override {
    return CompareRoutes(a, b, column);
  }
  bool IsSelected(const vdb::RouteId_t& key) const override;
  void SetSelected(const vdb::RouteId_t& key, bool selected) override;
  void RestrictSelection() override;
  void MakeRow(const vdb::RouteId_t& key, std::vector<std::wstring>& texts, int& image) const override;
};

}  // namespace vd
