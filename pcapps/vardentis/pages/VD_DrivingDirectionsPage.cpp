/*
 * Runs the directions page of the route dialog: it builds the controls, fills the summary and
 * table, centres the map on a selected row and prepares the printout. Rows are not kept; filling,
 * centring and printing each rebuild them from the dialog's route and the document's database, so
 * a list index stands for the same index in the rebuilt rows. Activation fills the page once until
 * it is left, which clears m_filled and remembers a row to select next time. The column layout is
 * read from the list on OK and Cancel alike.
 */
#include "pages/VD_DrivingDirectionsPage.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "pages/VD_DrivingDirectionsListCtrl.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_RouteDialog.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegSettings.h"

namespace vd {

namespace {

// Template 8736 in dialog units: the print button over the table, the
// summary line under it.
constexpr afx::DlgRect_t kDirectionsPageSize{0, 0, 280, 132};
// The parts stack with gaps of 4 units: the button ends at 4 + 14 = 18 and the table starts at 22;
// the table ends at 22 + 94 = 116 and the summary starts at 120.
constexpr afx::DlgRect_t kDirectionsPrintRect{4, 4, 80, 14};
constexpr afx::DlgRect_t kDirectionsListRect{4, 22, 272, 94};
constexpr afx::DlgRect_t kDirectionsSummaryRect{4, 120, 272, 9};

vdb::Database_t& DirectionsDatabase() { return Document_t::GetDocument().GetDatabase(); }

// The toolkit's print settings the user chose in Print Setup.
wxPrintData KeptDirectionsPrintData() {
  // Without an application object the toolkit's default print data serves.
  Application_t* app = GetApplication();
  return app != nullptr ? app->GetPageSetupData().GetPrintData() : wxPrintData();
}

}  // namespace

// The settings key must be declared before the list, because members are initialised in
// declaration order and the list's constructor takes the key. BuildControls comes first in the
// body, since the lookups and the list's Initialize need the controls to exist.
DrivingDirectionsPage_t::DrivingDirectionsPage_t(wxWindow* book, RouteDialog_t& dialog)
    : afx::ResizablePropertyPage_t(book, kTemplateId),
      m_dialog(dialog),
      m_settingsKey(win::GetSettingsKey(), L"Driving Directions"),
      m_list(new DrivingDirectionsListCtrl_t(m_settingsKey)) {
  BuildControls();
  m_summary = static_cast<wxStaticText*>(afx::GetDlgItem(this, kSummary));
  m_print = static_cast<wxButton*>(afx::GetDlgItem(this, kPrint));
  m_list->SetRouteDialog(&m_dialog);
  m_list->SetShowOnMap([this] { ShowSelectionOnMap(); });
  m_list->Initialize(this);
  AddControl(static_cast<unsigned>(kList), 2, 2);
  AddControl(static_cast<unsigned>(kSummary), 0, 1);
  AddControl(static_cast<unsigned>(kPrint), 0, 0);
  // Removes the placeholder text the control is made with, so it does not show before the first
  // filling.
  m_summary->SetLabel(wxString());
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrintDirections(); }, kPrint);
  m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
    event.Skip();
    // With the centre box ticked the map follows the selection; otherwise it moves only through
    // the menu's command.
    if (m_dialog.IsCentreChecked()) ShowSelectionOnMap();
  });
}

DrivingDirectionsPage_t::~DrivingDirectionsPage_t() {
  // The list's window goes with the page; one never placed goes here.
  if (m_list->GetParent() == nullptr) delete m_list;
}

// Both ways, from the template or from the fixed rectangles, must give the three control ids the
// constructor relies on. The panel made for the list only marks its place: the list takes over
// that control in Initialize.
void DrivingDirectionsPage_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kList), int(kSummary), int(kPrint)}) afx::GetDlgItem(this, id);
    return;
  }
  SetClientSize(afx::DlgSize(*this, kDirectionsPageSize));
  new wxButton(this, kPrint, "Print Directions...", afx::DlgPos(*this, kDirectionsPrintRect), afx::DlgSize(*this, kDirectionsPrintRect));
  new wxPanel(this, kList, afx::DlgPos(*this, kDirectionsListRect), afx::DlgSize(*this, kDirectionsListRect));
  new wxStaticText(this, kSummary, "@ph@", afx::DlgPos(*this, kDirectionsSummaryRect), afx::DlgSize(*this, kDirectionsSummaryRect),
                   wxST_NO_AUTORESIZE);
}

bool DrivingDirectionsPage_t::OnSetActive() {
  if (!m_filled) {
    // Set before the filling, so an activation arriving during Refresh would not start a second
    // one.
    m_filled = true;
    Refresh();
  }
  return afx::ResizablePropertyPage_t::OnSetActive();
}

bool DrivingDirectionsPage_t::OnKillActive() {
  // The route may change while another page is shown, so the next activation has to fill the table
  // again. The selection is saved now because Refresh deletes the items; without one, row 0 is
  // remembered.
  m_filled = false;
  const std::vector<int> selected = m_list->GetSelectedItems();
  m_rememberedRow = selected.empty() ? 0 : selected.front();
  return afx::ResizablePropertyPage_t::OnKillActive();
}

void DrivingDirectionsPage_t::OnOK() { SaveColumnLayout(); }

void DrivingDirectionsPage_t::OnCancel() { SaveColumnLayout(); }

void DrivingDirectionsPage_t::SaveColumnLayout() {
  // A list without columns has no layout to read, so nothing is saved then.
  if (m_list->GetListColumnCount() > 0) m_list->GetDirectionsHeader().ReadLayout(*m_list);
}

// The old rows go first in either case. A dialog not yet initialised or a route without a name
// leaves the table empty and the summary blank.
void DrivingDirectionsPage_t::Refresh() {
  m_list->DeleteAllItems();
  if (m_dialog.IsInitialised() && !m_dialog.GetRouteKey().GetName().GetText().empty()) {
    FillSummary();
    FillList();
    // The route may have become shorter: a remembered row 6 is ignored when only 4 rows remain,
    // and row 0 is ignored in an empty list.
    if (m_rememberedRow < m_list->GetItemCount()) {
      m_list->DeselectAllItems();
      m_list->SetItemSelected(m_rememberedRow, true);
      m_list->SetFocusedItem(m_rememberedRow);
      m_list->EnsureItemVisible(m_rememberedRow);
    }
    m_list->SetFocus();
  } else {
    m_summary->SetLabel(wxString());
  }
}

void DrivingDirectionsPage_t::FillSummary() {
  m_summary->SetLabel(wxString(MakeDirectionsSummary(m_dialog.GetRoute(), DirectionsDatabase())));
}

void DrivingDirectionsPage_t::FillList() {
  m_list->SetRedraw(false);
  const vdb::Route_t& route = m_dialog.GetRoute();
  const std::vector<DirectionRow_t> rows = BuildDrivingDirections(route, DirectionsDatabase());
  // A row refers to a route point through row.point, and several points may yield fewer rows, but
  // never more rows than points.
  glo::Assert(rows.size() <= route.points.size(), "DrivingDirectionsPage", 900);
  for (const DirectionRow_t& row : rows) {
    // The item is inserted without text and carries the waypoint's key, which ShowSelectionOnMap
    // reads back; the loop then sets every cell, column 0 included.
    const int item = m_list->InsertItem(m_list->GetItemCount(), std::wstring(), route.points[row.point].key);
    for (int column = 0; column < kDirectionsColumnCount; ++column) {
      m_list->SetItemText(item, column, row.cells[static_cast<std::size_t>(column)]);
    }
  }
  // Fitted after the rows are in, since the widths depend on their texts, and before drawing is
  // switched on again.
  m_list->AutosizeColumns(true);
  m_list->SetRedraw(true);
}

// Centres only on a single selected row. The rows are rebuilt from the present route, so the index
// is checked against their number before use, and the key read from the list is passed along to
// find the point.
void DrivingDirectionsPage_t::ShowSelectionOnMap() {
  const std::vector<int> selected = m_list->GetSelectedItems();
  if (selected.size() == 1) {
    const int index = selected.front();
    const vdb::WaypointId_t key = m_list->GetItemKey(index);
    const vdb::Route_t& route = m_dialog.GetRoute();
    const vdb::Database_t& database = DirectionsDatabase();
    const std::vector<DirectionRow_t> rows = BuildDrivingDirections(route, database);
    // The row's own route point, so a second visit of a waypoint shows the
    // second visit; a row the route no longer has shows nothing.
    const vdb::RoutePoint_t* point =
        static_cast<std::size_t>(index) < rows.size() ? FindRowPoint(route, rows[static_cast<std::size_t>(index)], key)
                                                      : nullptr;
    if (point != nullptr) {
      MapWindow_t& window = GetMainFrame().GetMapWindow();
      window.CenterOn(GetRowMapPosition(*point, database));
      window.RaiseZoomLevelTo(kZoomLevel);
    }
  }
  // Reached whatever the selection was, including when no row was centred.
  m_dialog.SetMapViewMoved();
}

prt::Directions_t DrivingDirectionsPage_t::PreparePrintJobs() {
  const vdb::Route_t& route = m_dialog.GetRoute();
  const std::vector<DirectionRow_t> rows = BuildDrivingDirections(route, DirectionsDatabase());
  // Every column in index order, whatever the display order; the printer
  // leaves out the hidden ones (width 0).
  std::vector<prt::DirectionsColumn_t> columns;
  for (int i = 0; i < kDirectionsColumnCount; ++i) {
    // Heading and format come from the column's record, but the width is read from the list
    // itself, so the printout follows the widths now on screen.
    const afx::Header_t::ColumnSettings_t& settings = m_list->GetColumnSettings(i);
    columns.push_back({settings.heading, m_list->GetColumnWidth(i), settings.format.Get()});
  }
  prt::Directions_t print = MakeDirectionsPrint(m_dialog.GetRouteKey().GetName().GetText(), route, rows, columns);
  print.listFont = gdi::GetDefaultFont();
  return print;
}

void DrivingDirectionsPage_t::OnPrintDirections() {
  // The page is prepared afresh for each print, so it reflects the route and column widths at that
  // moment.
  m_printer.Print(this, PreparePrintJobs(), KeptDirectionsPrintData());
}

}  // namespace vd
