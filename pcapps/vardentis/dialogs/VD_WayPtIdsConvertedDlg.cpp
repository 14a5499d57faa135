/*
 * Shows pairs of old and new names in a resizable two-column list and copies them to the clipboard
 * as text. The constructor does all the set-up in a fixed order: controls, anchors, list contents,
 * column widths and last the event handlers. Later work starts from two events, the Copy All
 * button and a change of size.
 */
#include "dialogs/VD_WayPtIdsConvertedDlg.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <algorithm>

#include "VD_ConvertedNames.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

std::wstring ConvertedDlgText(unsigned id) { return win::ResourceString_t(id, "WayPtIdsConvertedDlg", __LINE__).Get(); }

// Template 8728, 250 by 160 dialog units.
constexpr afx::DlgRect_t kConvertedDlgSize{0, 0, 250, 160};
// The layout keeps a margin of 7 units: the text and the list end at 7 + 236 = 243 of 250, and so
// does Close at 193 + 50. The buttons end at 139 + 14 = 153 of 160.
constexpr afx::DlgRect_t kConvertedText{7, 7, 236, 18};
constexpr afx::DlgRect_t kConvertedList{7, 30, 236, 102};
constexpr afx::DlgRect_t kConvertedCopyAll{137, 139, 50, 14};
constexpr afx::DlgRect_t kConvertedClose{193, 139, 50, 14};

}  // namespace

WayPtIdsConvertedDlg_t::WayPtIdsConvertedDlg_t(const std::vector<RenamedWaypoint_t>& names, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Waypoint Id's Converted", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_names(names) {
  // Return on the list is Close, as on any control of a dialog.
  afx::BindDialogKeys(*this);
  SetClientSize(afx::DlgSize(*this, kConvertedDlgSize));
  new wxStaticText(this, kText, wxString(), afx::DlgPos(*this, kConvertedText), afx::DlgSize(*this, kConvertedText),
                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  m_list = new afx::ListCtrl_t<int>(this, kList, afx::DlgPos(*this, kConvertedList),
                                     afx::DlgSize(*this, kConvertedList));
  new wxButton(this, kCopyAll, "Copy All", afx::DlgPos(*this, kConvertedCopyAll), afx::DlgSize(*this, kConvertedCopyAll));
  auto* close = new wxButton(this, wxID_OK, "Close", afx::DlgPos(*this, kConvertedClose), afx::DlgSize(*this, kConvertedClose));
  close->SetDefault();
  // There is no Cancel button, so Escape and the title bar's close box are sent to Close.
  SetEscapeId(wxID_OK);

  // Each control keeps its distances to the edges it is anchored to.
  const wxSize client = GetClientSize();
  const afx::Rect_t clientRect{0, 0, client.GetWidth(), client.GetHeight()};
  // The two codes are for width and height: 2 stretches, 1 moves with the edge and 0 stays. The
  // text only widens, the list grows both ways and the buttons move.
  m_textAnchor.Initialize(this, kText, 2, 0, clientRect);
  m_listAnchor.Initialize(this, kList, 2, 2, clientRect);
  m_copyAnchor.Initialize(this, kCopyAll, 1, 1, clientRect);
  m_closeAnchor.Initialize(this, wxID_OK, 1, 1, clientRect);
  m_grip = new afx::SizeGrip_t;
  m_grip->Create(this);
  // What it is at first is the least it can be.
  SetMinSize(GetSize());
  // FillList asserts this flag, so it must be set before the call below.
  m_initialised = true;

  for (int column : {0, 1}) {
    m_list->AppendListColumn(column, ConvertedDlgText(column == 0 ? 9030 : 9031), 0, -1, 0);
  }
  FillList();
  for (int column : {0, 1}) {
    // Measured after the rows are in. Taking the larger width keeps a heading readable above short
    // names.
    m_list->SetColumnWidth(column, std::max(m_list->MeasureContentsWidth(column), m_list->MeasureHeadingWidth(column)));
  }
  FindWindow(kText)->SetLabel(wxString(ConvertedDlgText(9032)));

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyAll(); }, kCopyAll);
  Bind(wxEVT_SIZE, &WayPtIdsConvertedDlg_t::OnSize, this);
}

WayPtIdsConvertedDlg_t::~WayPtIdsConvertedDlg_t() = default;

void WayPtIdsConvertedDlg_t::FillList() {
  glo::Assert(m_initialised, "WayPtIdsConvertedDlg", __LINE__);
  m_list->DeleteAllItems();
  for (const auto& [from, to] : GetChangedNames(m_names)) {
    const int row = m_list->InsertItem(m_list->GetItemCount(), from, 0);
    m_list->SetItemText(row, 1, to);
  }
}

// Reads the rows back from the list, so the text copied matches what is shown, in the same order.
void WayPtIdsConvertedDlg_t::OnCopyAll() {
  std::vector<RenamedWaypoint_t> rows;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    rows.emplace_back(m_list->GetItemText(row, 0), m_list->GetItemText(row, 1));
  }
  // Returning before the clipboard object exists leaves the clipboard's present contents alone.
  if (rows.empty()) return;
  afx::OClipboard_t clipboard;
  win::OWClipText_t text(FormatConvertedNamesForCopy(rows));
  clipboard.SetData(afx::kCfUnicodeText, text);
}

void WayPtIdsConvertedDlg_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  // A minimised window has no useful client size, and the anchors would squeeze the controls to
  // fit it.
  if (!m_initialised || IsIconized()) return;
  const wxSize client = GetClientSize();
  const afx::Size_t size{client.GetWidth(), client.GetHeight()};
  m_listAnchor.Reposition(size);
  m_closeAnchor.Reposition(size);
  m_copyAnchor.Reposition(size);
  m_textAnchor.Reposition(size);
  m_grip->Reposition();
  Refresh();
}

}  // namespace vd
