/*
 * Lists the document's maps with their sizes, estimates the size of the whole set, and lets the
 * user include route data and name the set. The base page's rebuild calls BeforeRebuild, which
 * works out one row per map into m_rows; sorting and cell texts then read that cache through
 * FindRow, and AfterRebuild shows the total and the state of the route data box. Clicking the box
 * stores the device setting and rebuilds, because the rows are made from it. The set's name is
 * refreshed apart from the rows, on its own change flag.
 */
#include "pages/VD_MapsPage.h"

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

#include "VD_Document.h"
#include "VD_UserDataDialogs.h"
#include "VD_Selection.h"
#include "dialogs/VD_VolLabelDialog.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_WindowUtils.h"
#include "dsk/DSK_Exception.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace vd {

namespace {

constexpr unsigned kTextTooLarge = 2500;
constexpr const char* kRouteDataText = "Include route calculation data.\n(Recommended if your GPS supports auto-routing)";

// The words of each line of the text, lines broken again where a line would
// be wider than the room (a word wider than the room stands alone).
wxString WrapToWidth(const wxWindow& window, const wxString& text, int room) {
  // A line is broken only when it already holds a word, so an overlong word leaves no empty line
  // before it. With equal letters and room for 10, "aa bbbb cccc" becomes "aa bbbb" (7 wide, 12
  // with the next word) and "cccc".
  wxString wrapped;
  for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
    wxString line;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
      const wxString longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && window.GetTextExtent(longer).GetWidth() > room) {
        wrapped += line + "\n";
        line = word;
      } else {
        line = longer;
      }
    }
    wrapped += line + "\n";
  }
  // Every paragraph ends with a newline; the last one goes, or the label would gain an empty line.
  wrapped.RemoveLast();
  return wrapped;
}

// Dialog units as x, y, width, height. The list spans 7 + 136 = 143 of 150, which leaves 7 on the
// right, and ends at 7 + 122 = 129, 4 above the total.
constexpr afx::DlgRect_t kMapsPageSize{0, 0, 150, 200};
constexpr afx::DlgRect_t kMapsListRect{7, 7, 136, 122};
constexpr afx::DlgRect_t kTotalRect{7, 133, 136, 10};
constexpr afx::DlgRect_t kRouteDataRect{7, 146, 136, 20};
constexpr afx::DlgRect_t kNameButtonRect{7, 172, 56, 14};
constexpr afx::DlgRect_t kNameLabelRect{67, 175, 76, 10};

// The index in kMapsColumns is the column's number; heading is a string resource id, and the other
// three go to AddColumn in this order.
struct MapsColumn_t {
  unsigned heading;
  int format;
  int width;
  int fourth;
};
constexpr MapsColumn_t kMapsColumns[kMapColumnCount] = {{9060, 0, 143, 75}, {9061, 0, 82, 0}, {9062, 2, 62, 0}};

// The map set of the document less the maps whose product or tile is gone,
// which the estimate could not size.
std::uint64_t EstimateInstalledMapSet(const vdb::Database_t& database,
                                      const std::map<vdb::Map_t, MapSetRow_t, vdb::MapOrder_t>& rows,
                                      const std::wstring& scratch) {
  // With every map installed the document's own database is measured, which spares the copy below.
  bool missing = false;
  for (const auto& [map, row] : rows) missing = missing || !row.installed;
  if (!missing) return kdx::EstimateMapSetSize(database, scratch, true);
  // The maps are erased from a copy, so the document keeps them and the list still shows their
  // rows.
  vdb::Database_t installed(database);
  for (const auto& [map, row] : rows) {
    if (!row.installed) installed.EraseMap(map);
  }
  if (installed.GetMaps().empty()) return 0;
  return kdx::EstimateMapSetSize(installed, scratch, true);
}

}  // namespace

MapsHeader_t::MapsHeader_t() : afx::Header_t(win::GetSettingsKey(), L"Tabs\\Maps", kMapColumnCount) {
  for (int column = 0; column < kMapColumnCount; ++column) {
    const MapsColumn_t& c = kMapsColumns[column];
    // The column number is passed twice, as the column's id and as its default position.
    AddColumn(column, column, win::ResourceString_t(c.heading, "MapsHeader", __LINE__).Get(), c.format, c.width,
              c.fourth);
  }
}

MapsPage_t::MapsPage_t(wxWindow* parent)
    : RecordListPage_t(parent, kTemplateId, kList, vdb::kMapsChanged, std::make_unique<MapsHeader_t>()) {
  // This must run here and not in the base constructor: it calls BuildControls, BeforeRebuild and
  // other overrides, which reach this class only once its own construction has begun. It also does
  // the first rebuild, so the controls are bound when it returns.
  InitializePage(kMapColumnName);
  AddControl(kTotal, 0, 1);
  AddControl(kRouteData, 0, 1);
  AddControl(kNameButton, 0, 1);
  AddControl(kNameLabel, 2, 1);
  m_routeData->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRouteDataClicked(); });
  m_nameButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNameButton(); });
  // Enter on a focused button or box clicks it.
  for (wxWindow* control : {static_cast<wxWindow*>(m_routeData.Get()), static_cast<wxWindow*>(m_nameButton.Get())}) {
    control->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& e) {
      if (!afx::ClickDefaultOnEnter(e, wxWindow::FindFocus(), nullptr)) e.Skip();
    });
  }
  ShowMapSetName();
  // Skip lets the page's layout handle the new size first; the wrap is put off until afterwards,
  // so that it measures the box where the layout left it.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] { WrapRouteDataLabel(); });
  });
}

void MapsPage_t::WrapRouteDataLabel() {
  if (!m_routeData.IsBound()) return;
  wxCheckBox& box = *m_routeData.Get();
  // The box's own indicator and spacing: its best width less its widest line.
  int widest = 0;
  // A best width of 220 with a widest line of 200 leaves 20 for the indicator.
  for (const wxString& line : wxSplit(box.GetLabel(), '\n', '\0')) widest = std::max(widest, box.GetTextExtent(line).GetWidth());
  const int indicator = std::max(0, box.GetBestSize().GetWidth() - widest);
  const int margin = afx::DlgSize(*this, afx::DlgRect_t{0, 0, 7, 0}).GetWidth();
  const int room = GetClientSize().GetWidth() - box.GetPosition().x - margin - indicator;
  if (room <= 0) return;
  // The wrap starts from the full text and not from the current label, so lines broken on a narrow
  // page join again when it widens.
  const wxString label = WrapToWidth(box, kRouteDataText, room);
  if (label == box.GetLabel()) return;
  box.SetLabel(label);
  box.InvalidateBestSize();
  // The box keeps its bottom edge, where the page's layout holds it: grown
  // or shrunk from its top it would drift up at the next layout, over the
  // total above it.
  const wxRect before = box.GetRect();
  // GetBottom is the last row inside the box, hence the + 1: a box at y 100 and 20 high has bottom
  // 119, and at 30 high it moves to y 90 and still ends at 119.
  const wxSize best = box.GetBestSize();
  box.SetSize(before.x, before.GetBottom() + 1 - best.y, best.x, best.y);
}

// Used only when no language pack template is loaded. The ids given here are the ones BindControls
// looks up.
void MapsPage_t::BuildControls() {
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size(kMapsPageSize));
  // The list's place: the list is made over it.
  new wxWindow(this, kList, at(kMapsListRect), size(kMapsListRect));
  new wxStaticText(this, kTotal, wxString(), at(kTotalRect), size(kTotalRect), wxST_NO_AUTORESIZE);
  auto* routeData = new wxCheckBox(this, kRouteData, kRouteDataText, at(kRouteDataRect), size(kRouteDataRect));
  // GTK does not wrap a check box's label: the box is at least as wide as
  // its longer line, and the page wraps the label to its own width.
  wxSize room = routeData->GetSize();
  room.IncTo(routeData->GetBestSize());
  routeData->SetSize(room);
  new wxButton(this, kNameButton, "Map Set Name:", at(kNameButtonRect), size(kNameButtonRect));
  new wxStaticText(this, kNameLabel, wxString(), at(kNameLabelRect), size(kNameLabelRect), wxST_NO_AUTORESIZE);
  // The theme's button is wider than the template's room for its text; the
  // name beside it moves right, and the page grows by as much.
  const int grown = afx::WidenForTexts(*this);
  if (grown > 0) SetClientSize(GetClientSize() + wxSize(grown, 0));
}

void MapsPage_t::BindControls() {
  m_total.Initialize(this, kTotal);
  m_routeData.Initialize(this, kRouteData);
  m_nameLabel.Initialize(this, kNameLabel);
  m_nameButton.Initialize(this, kNameButton);
}

const vdb::Database_t::MapTable_t& MapsPage_t::GetTable() const {
  return Document_t::GetDocument().GetDatabase().GetMaps();
}

// The pointer leads into m_rows and holds only until the next rebuild clears it.
const MapSetRow_t* MapsPage_t::FindRow(const vdb::Map_t& map) const {
  const auto found = m_rows.find(map);
  return found != m_rows.end() ? &found->second : nullptr;
}

int MapsPage_t::CompareKeys(const vdb::Map_t& a, const vdb::Map_t& b, int column) const {
  // A map without a cached row compares as an empty row, so the sort needs no special case.
  static const MapSetRow_t none;
  const MapSetRow_t* ra = FindRow(a);
  const MapSetRow_t* rb = FindRow(b);
  return CompareMapSetRows(ra ? *ra : none, rb ? *rb : none, column);
}

bool MapsPage_t::IsSelected(const vdb::Map_t& key) const { return Selection_t::Instance().IsMapSelected(key); }

void MapsPage_t::SetSelected(const vdb::Map_t& key, bool selected) {
  if (selected) {
    Selection_t::Instance().SelectMap(key);
  } else {
    Selection_t::Instance().DeselectMap(key);
  }
}

void MapsPage_t::RestrictSelection() {
  Selection_t& selection = Selection_t::Instance();
  selection.DeselectAllRoutes();
  selection.DeselectAllTracks();
  selection.DeselectAllWaypoints();
}

void MapsPage_t::MakeRow(const vdb::Map_t& key, std::vector<std::wstring>& texts, int& /*image*/) const {
  const MapSetRow_t* row = FindRow(key);
  // The texts stay as the caller passed them when the map has no cached row.
  if (row == nullptr) return;
  texts.clear();
  for (int column = 0; column < kMapColumnCount; ++column) texts.push_back(GetMapSetCell(*row, column));
}

void MapsPage_t::BeforeRebuild() {
  // The cache is filled before the base inserts and sorts the rows, since CompareKeys reads it;
  // one reading of the setting serves all rows.
  m_rows.clear();
  m_offersRoutingData = false;
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  const bool routeCalcData = kdx::GetDeviceSettings().routeCalcData.Get();
  for (const vdb::Map_t& map : GetTable()) {
    const MapSetRow_t row = MakeMapSetRow(map, products, routeCalcData);
    m_offersRoutingData = m_offersRoutingData || row.offersRoutingData;
    m_rows.emplace(map, row);
  }
}

void MapsPage_t::AfterRebuild() {
  // The first rebuild comes from within InitializePage, before anything else has bound the
  // controls.
  if (!m_total.IsBound()) BindControls();
  ShowTotal();
  wxCheckBox& box = *m_routeData.Get();
  // One map that offers routing data is enough to enable the box; otherwise it is shown unchecked,
  // while the stored setting stays as it is. SetValue sends no click event, so this does not start
  // another rebuild.
  box.Enable(m_offersRoutingData);
  box.SetValue(m_offersRoutingData && kdx::GetDeviceSettings().routeCalcData.Get());
}

// Colour and weight are set each time, so a normal total also clears the red bold of an earlier
// "too large" text.
void MapsPage_t::SetTotal(const std::wstring& text, const wxColour& colour, bool bold) {
  m_total.SetText(text);
  m_total.SetTextColour(colour);
  m_total.SetBold(bold);
  m_total.SetUnderline(false);
}

void MapsPage_t::ShowTotal() {
  const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  // The count covers all listed rows, the size only the installed ones: three maps with one
  // missing show 3 and the size of two. An empty list shows size 0 without making a scratch file.
  const std::size_t count = static_cast<std::size_t>(GetList().GetItemCount());
  std::uint64_t size = 0;
  if (count > 0) {
    try {
      const win::SmartTempFile_t scratch(L"doc", 0);
      size = EstimateInstalledMapSet(database, m_rows, scratch.GetPath());
    } catch (const dsk::ExceededMaxDiskSize_t&) {
      SetTotal(win::ResourceString_t(kTextTooLarge, "MapsPage", __LINE__).Get(), wxColour(255, 0, 0), true);
      return;
    }
  }
  SetTotal(FormatMapSetTotal(count, size), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), false);
}

void MapsPage_t::ShowMapSetName() {
  if (!m_nameLabel.IsBound()) BindControls();
  m_nameLabel->SetLabel(wxString(Document_t::GetDocument().GetDatabase().GetVolumeLabel().text));
}

void MapsPage_t::RefreshPage() {
  RecordListPage_t::RefreshPage();
  ShowMapSetName();
}

void MapsPage_t::OnTransactionComplete(unsigned changeFlags) {
  // The base rebuilds for map changes only, and a rebuild leaves the name alone, so a changed name
  // is handled here.
  RecordListPage_t::OnTransactionComplete(changeFlags);
  if ((changeFlags & vdb::kVolumeLabelChanged) != 0) ShowMapSetName();
}

void MapsPage_t::SelectAll() {
  Selection_t& selection = Selection_t::Instance();
  selection.Clear();
  for (const vdb::Map_t& map : GetTable()) selection.SelectMap(map);
}

void MapsPage_t::OnOpenItem() {
  const Selection_t& selection = Selection_t::Instance();
  // Both tests are needed: a map beside a waypoint counts 2, and a lone route counts 1 but leaves
  // the maps empty.
  if (selection.GetCount() != 1 || selection.GetMaps().empty()) return;
  GetUserDataDialogs().OpenMap(*selection.GetMaps().begin());
}

void MapsPage_t::OnRouteDataClicked() {
  // The setting is stored before the rebuild, because BeforeRebuild and AfterRebuild read it back.
  kdx::GetDeviceSettings().routeCalcData.Set(m_routeData->GetValue());
  Rebuild();
}

void MapsPage_t::OnNameButton() {
  VolLabelDialog_t dialog(Document_t::GetDocument().GetDatabase(), this);
  if (dialog.DoModal() == wxID_OK) ShowMapSetName();
}

}  // namespace vd
