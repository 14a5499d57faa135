#pragma once
// The route dialog's "Directions" page: the route's turn-by-turn directions
// as a numbered table, the total distance (and time) under it, printing of
// the table and the route's notes, and the selected row shown on the map.
// The table is rebuilt from the dialog's working copy each time the page is
// entered; the page never changes the route.

#include <vector>

#include "VD_DrivingDirections.h"
#include "afx/AFX_PropertySheet.h"
#include "prtw/PRT_DirectionsPrinter.h"
#include "win/WIN_RegKey.h"

class wxButton;
class wxStaticText;

namespace vd {

class DrivingDirectionsListCtrl_t;
class RouteDialog_t;

class DrivingDirectionsPage_t : public afx::ResizablePropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 8736;
  enum Control_t : int { kList = 8751, kSummary = 8766, kPrint = 8881 };
  static constexpr unsigned kZoomLevel = 24;

  DrivingDirectionsPage_t(wxWindow* book, RouteDialog_t& dialog);
  ~DrivingDirectionsPage_t() override;

  bool OnSetActive() override;
  bool OnKillActive() override;
  // The dialog's OK and Cancel: the column layout is read back.
  void OnOK() override;
  void OnCancel() override;

  // The table and summary anew from the dialog's route; a new route or a
  // dialog not yet set up shows neither.
  void Refresh();
  // The one selected row's point centred on the map at zoom 24 or more;
  // the dialog's Cancel puts the view back in any case.
  void ShowSelectionOnMap();
  // Prints the table and the notes (the print dialog asks where).
  void OnPrintDirections();
  // What a print would hold: the list's columns and the rows built anew.
  prt::Directions_t PreparePrintJobs();

  DrivingDirectionsListCtrl_t& GetList() { return *m_list; }
  wxStaticText& GetSummary() { return *m_summary; }
  int GetRememberedRow() const { return m_rememberedRow; }
  bool IsFilled() const { return m_filled; }
  const prt::DirectionsPrinter_t& GetPrinter() const { return m_printer; }

 private:
  void BuildControls();
  void SaveColumnLayout();
  void FillSummary();
  void FillList();

  RouteDialog_t& m_dialog;
  bool m_filled = false;
  win::RegKey_t m_settingsKey;
  DrivingDirectionsListCtrl_t* m_list;
  wxStaticText* m_summary = nullptr;
  wxButton* m_print = nullptr;
  prt::DirectionsPrinter_t m_printer;
  int m_rememberedRow = 0;
};

}  // namespace vd
