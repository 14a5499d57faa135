/*
 * Builds and runs the modal property dialogs for map features. A constructor creates the controls
 * through BuildLayout from a table in dialog units, unless a pack template supplies them, and
 * OnInitDialog later fills them by control id. The resizable dialogs end OnInitDialog by recording
 * their margins in a ResizablePropertiesLayout_t; until then their size handlers return early,
 * because the margins are not known yet. Map texts, chart data and labels come through a
 * PropertyMapIntf_t pointer that the dialogs keep without owning, so the map must outlive them.
 */
#include "mapprops/MAP_FeaturePropertyDialogs.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Header.h"
#include "glo/GLO_Exception.h"
#include "mapprops/MAP_TextEntityEditCtrl.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

const char* const kPropertiesSource = "libs/map/pc/impl/MAP_FeaturePropertiesDialog";

std::wstring PropertyString(unsigned id) { return win::ResourceString_t(id, kPropertiesSource, __LINE__).Get(); }

// Selects the control BuildLayout creates. A rich edit or list view yields only a plain window
// that holds the id and rectangle for the real control.
enum class Kind_t { kButton, kStatic, kStaticRight, kEdit, kListBox, kRichEdit, kListView, kGroup };

// One row of a layout: the rectangle is x, y, width and height in dialog units, and the text is
// UTF-8. Only buttons, static texts and groups show the text; the other kinds ignore it.
struct Control_t {
  int id;
  Kind_t kind;
  afx::DlgRect_t rect;
  const char* text;
};

// The initializer_list does not own its elements; it refers to an array that lives as long as the
// brace-initialised constant. A copy of a Template_t would refer to the same array, so keep these
// as namespace constants.
struct Template_t {
  unsigned id;
  afx::DlgRect_t size;
  std::initializer_list<Control_t> controls;
};

// The margins matter when the dialog is resized. The text starts at 7 and ends at 7 + 190 = 197 of
// 204, leaving 7 on both sides. It ends at 35 + 98 = 133, 3 above the button, and the button ends
// at 150, 3 above the bottom edge. OnSize keeps these relations in pixels.
const Template_t kParagraphTemplate{4400,
                                    {0, 0, 204, 153},
                                    {{kIdParagraphName, Kind_t::kStatic, {8, 9, 183, 8}, ""},
                                     {wxID_STATIC, Kind_t::kStatic, {7, 24, 67, 8}, "Information:"},
                                     {kIdParagraphText, Kind_t::kRichEdit, {7, 35, 190, 98}, ""},
                                     {kIdPropertiesClose, Kind_t::kButton, {76, 136, 50, 14}, "Close"}}};
const Template_t kPointTemplate{4401,
                                {0, 0, 156, 82},
                                {{kIdPointText, Kind_t::kEdit, {7, 6, 143, 48}, ""},
                                 {kIdPropertiesClose, Kind_t::kButton, {54, 61, 50, 14}, "Close"}}};
const Template_t kFacilityTemplate{4402,
                                   {0, 0, 208, 145},
                                   {{kIdFacilityName, Kind_t::kStatic, {8, 9, 185, 8}, ""},
                                    {wxID_STATIC, Kind_t::kStatic, {7, 25, 66, 8}, "Facilities:"},
                                    {kIdFacilityList, Kind_t::kListBox, {7, 37, 193, 71}, ""},
                                    {kIdPropertiesClose, Kind_t::kButton, {78, 118, 50, 14}, "Close"}}};
// Controls are created in list order, so the group box comes before the labels and the amenities
// list that lie within its rectangle.
const Template_t kExitTemplate{4403,
                               {0, 0, 286, 233},
                               {{wxID_STATIC, Kind_t::kStatic, {7, 9, 64, 8}, "Name:"},
                                {kIdExitTitle, Kind_t::kStatic, {81, 9, 197, 8}, ""},
                                {wxID_STATIC, Kind_t::kStatic, {7, 24, 64, 8}, "Description:"},
                                {kIdExitDescription, Kind_t::kStatic, {81, 24, 197, 8}, ""},
                                {wxID_STATIC, Kind_t::kStatic, {7, 39, 64, 8}, "Overnight Parking:"},
                                {kIdExitParking, Kind_t::kStatic, {81, 39, 173, 8}, ""},
                                {wxID_STATIC, Kind_t::kStatic, {7, 54, 38, 8}, "Facilities:"},
                                {kIdExitFacilities, Kind_t::kListBox, {7, 65, 271, 36}, ""},
                                {wxID_STATIC, Kind_t::kGroup, {7, 108, 271, 102}, "Facility Details"},
                                {wxID_STATIC, Kind_t::kStaticRight, {17, 121, 34, 8}, "Type:"},
                                {kIdExitType, Kind_t::kStatic, {62, 121, 207, 8}, ""},
                                {wxID_STATIC, Kind_t::kStaticRight, {17, 135, 34, 8}, "Direction:"},
                                {kIdExitDirection, Kind_t::kStatic, {62, 135, 207, 8}, ""},
                                {wxID_STATIC, Kind_t::kStatic, {18, 149, 36, 8}, "Amenities:"},
                                {kIdExitAmenities, Kind_t::kListBox, {16, 160, 254, 42}, ""},
                                {kIdPropertiesClose, Kind_t::kButton, {117, 215, 50, 14}, "Close"}}};
const Template_t kChartTemplate{4404,
                                {0, 0, 222, 198},
                                {{kIdChartList, Kind_t::kListView, {7, 7, 208, 87}, ""},
                                 {wxID_STATIC, Kind_t::kStatic, {7, 98, 53, 8}, "Notes:"},
                                 {kIdChartNotes, Kind_t::kRichEdit, {7, 107, 208, 71}, ""},
                                 {kIdPropertiesClose, Kind_t::kButton, {85, 181, 50, 14}, "Close"}}};
const Template_t kNameValueTemplate{4405,
                                    {0, 0, 222, 188},
                                    {{kIdNameValueList, Kind_t::kListView, {7, 7, 208, 160}, ""},
                                     {kIdPropertiesClose, Kind_t::kButton, {85, 171, 50, 14}, "Close"}}};
const Template_t kPointFeatureTemplate{4406,
                                       {0, 0, 166, 118},
                                       {{kIdPointText, Kind_t::kEdit, {7, 6, 151, 48}, ""},
                                        {wxID_STATIC, Kind_t::kStaticRight, {4, 63, 48, 8}, "Category:"},
                                        {kIdPointCategory, Kind_t::kStatic, {60, 63, 95, 8}, ""},
                                        {wxID_STATIC, Kind_t::kStaticRight, {4, 82, 48, 8}, "Subcategory:"},
                                        {kIdPointSubcategory, Kind_t::kStatic, {60, 82, 95, 8}, ""},
                                        {kIdPropertiesClose, Kind_t::kButton, {57, 97, 50, 14}, "Close"}}};

// The pack's template when it has one, else the built layout. Rich edits
// and list views are made by the dialogs in place of their items; every
// numbered control must be there.
void BuildLayout(afx::NoRegDialog_t& dialog, const Template_t& layout) {
  // A pack template replaces the size as well as the controls, so nothing of the built layout is
  // applied on top of it.
  if (afx::LoadPackTemplate(&dialog, layout.id) == nullptr) {
    dialog.SetClientSize(afx::DlgSize(dialog, layout.size));
    for (const Control_t& c : layout.controls) {
      const wxPoint at = afx::DlgPos(dialog, c.rect);
      const wxSize size = afx::DlgSize(dialog, c.rect);
      const wxString text = wxString::FromUTF8(c.text);
      switch (c.kind) {
        case Kind_t::kButton:
          // The raw new is enough here and below: a wxWidgets parent window destroys its children.
          new wxButton(&dialog, c.id, text, at, size);
          break;
        case Kind_t::kStatic:
          // The label is set later, so the control must keep its template width instead of
          // shrinking to the text; a text too long for it ends in an ellipsis.
          new wxStaticText(&dialog, c.id, text, at, size, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
          break;
        case Kind_t::kStaticRight:
          // Without wxST_NO_AUTORESIZE the control would fit itself to its text and the right
          // alignment would have no width to work in.
          new wxStaticText(&dialog, c.id, text, at, size, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
          break;
        case Kind_t::kEdit:
          new wxTextCtrl(&dialog, c.id, wxString(), at, size, wxTE_MULTILINE | wxTE_READONLY);
          break;
        case Kind_t::kListBox:
          new wxListBox(&dialog, c.id, at, size, 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
          break;
        case Kind_t::kRichEdit:
        case Kind_t::kListView:
          new wxWindow(&dialog, c.id, at, size);
          break;
        case Kind_t::kGroup:
          new wxStaticBox(&dialog, c.id, text, at, size);
          break;
      }
    }
  }
  // Runs after either way of building, so a pack template is held to the same ids. Plain labels
  // share wxID_STATIC and cannot be looked up one by one.
  for (const Control_t& c : layout.controls) {
    if (c.id != wxID_STATIC) afx::GetDlgItem(&dialog, c.id);
  }
  auto* close = dynamic_cast<wxButton*>(afx::GetDlgItem(&dialog, kIdPropertiesClose));
  glo::Assert(close != nullptr, kPropertiesSource, __LINE__);
  close->SetDefault();
  // Escape and the window's close box now act as a press of Close, so every one of these ways out
  // leads to the handler below.
  dialog.SetAffirmativeId(kIdPropertiesClose);
  dialog.SetEscapeId(kIdPropertiesClose);
  // EndModal requires that the dialog was opened with ShowModal, which then returns 1. The
  // captured reference stays valid because the handler is held by the dialog itself.
  dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(kIdPropertiesClose); }, kIdPropertiesClose);
}

// Finds a control by id and insists on its type. A pack template may hold another kind of control
// under the right id, which the check in BuildLayout does not notice, except for Close.
template <class T>
T& Item(wxWindow* dialog, int id) {
  auto* item = dynamic_cast<T*>(afx::GetDlgItem(dialog, id));
  glo::Assert(item != nullptr, kPropertiesSource, __LINE__);
  return *item;
}

// SetLabelText shows the text literally, where SetLabel would take an ampersand as a mnemonic
// mark: "Food & Fuel" keeps its ampersand.
void SetStaticText(wxWindow* dialog, int id, const std::wstring& text) {
  Item<wxStaticText>(dialog, id).SetLabelText(wxString(text));
}

long DialogStyle(bool resizable) { return wxDEFAULT_DIALOG_STYLE | (resizable ? wxRESIZE_BORDER : 0); }

// A list view in place of the template's item, with two columns as wide
// as the sample text; the header must have none before.
afx::ListCtrl_t<int>* MakePropertyList(wxWindow* dialog, int id, unsigned firstHeading, const wchar_t* sample) {
  auto* list = new afx::ListCtrl_t<int>();
  list->Initialize(dialog, id, nullptr, 0);
  glo::Assert(list->GetListColumnCount() == 0, kPropertiesSource, __LINE__);
  // The sample is measured in the list's own font, which gives the column width in pixels. Both
  // columns start equal; AdjustPropertyColumns then resizes the second.
  wxClientDC dc(list);
  dc.SetFont(list->GetFont());
  const int width = dc.GetTextExtent(wxString(sample)).GetWidth();
  list->AppendListColumn(0, PropertyString(firstHeading), afx::kColumnLeft, width, 0);
  list->AppendListColumn(1, PropertyString(4543), afx::kColumnLeft, width, 0);
  return list;
}

// The names column starts as wide as the sample; a longer name in another
// font than the sample was measured in ("Soundings Displayed in") widens it
// to be read whole, the values column taking what is left.
void InsertProperties(afx::ListCtrl_t<int>& list, const PropertyList_t& properties) {
  for (const auto& [name, value] : properties) {
    // The count before the insert is the new row's position, so the rows keep the order of the
    // properties: 0, 1, 2 and so on.
    const int row = list.InsertItem(list.GetItemCount(), name, static_cast<int>(list.GetItemCount()));
    list.SetItemText(row, 1, value);
  }
  // This must come before the adjustment, which reads the width of column 0 to find out what is
  // left for column 1.
  list.WidenColumnToContents(0);
  AdjustPropertyColumns(list);
}

}  // namespace

// With a client width of 300 and a first column of 120, column 1 gets 180. If its heading needs
// 200 it gets 200, and the columns together are 20 wider than the list. Call it again whenever the
// list's width or another column changes.
void AdjustPropertyColumns(afx::ListCtrlBase_t& list) {
  const int count = list.GetListColumnCount();
  // There is no column 1 to stretch, and widths[1] below would be out of range.
  if (count < 2) return;
  std::vector<int> widths(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) widths[static_cast<std::size_t>(c)] = list.GetColumnWidth(c);
  int available = list.GetClientSize().GetWidth();
  for (int c = 0; c < count; ++c) {
    if (c != 1) available -= widths[static_cast<std::size_t>(c)];
  }
  // The rest may be negative when the other columns are wider than the list; the heading width
  // then decides.
  widths[1] = std::max(available, list.MeasureHeadingWidth(1));
  for (int c = 0; c < count; ++c) list.SetColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

// ---- base

FeaturePropertiesDialog_t::FeaturePropertiesDialog_t(unsigned templateId, wxWindow* parent, bool resizable)
    : afx::NoRegDialog_t(templateId, parent, "Properties", DialogStyle(resizable)) {}

// GetWhiteControls is asked here and not in the constructor, where the derived override could not
// be reached yet. By now the paragraph dialog has swapped in its text control, so the colour goes
// to the real control and not to the item it replaced.
void FeaturePropertiesDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  for (int id : GetWhiteControls()) afx::GetDlgItem(this, id)->SetBackgroundColour(*wxWHITE);
}

// ---- point and point feature

PoiPropertiesDialog_t::PoiPropertiesDialog_t(const std::wstring& text, wxWindow* parent)
    : FeaturePropertiesDialog_t(kTemplateId, parent, false), m_text(text) {
  BuildLayout(*this, kPointTemplate);
}

void PoiPropertiesDialog_t::OnInitDialog() {
  FeaturePropertiesDialog_t::OnInitDialog();
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  Item<wxTextCtrl>(this, kIdPointText).ChangeValue(wxString(m_text));
}

PoiFeaturePropertiesDialog_t::PoiFeaturePropertiesDialog_t(const std::wstring& text, const std::wstring& category,
                                                           const std::wstring& subcategory, wxWindow* parent)
    : FeaturePropertiesDialog_t(kTemplateId, parent, false),
      m_text(text),
      m_category(category),
      m_subcategory(subcategory) {
  BuildLayout(*this, kPointFeatureTemplate);
}

void PoiFeaturePropertiesDialog_t::OnInitDialog() {
  FeaturePropertiesDialog_t::OnInitDialog();
  Item<wxTextCtrl>(this, kIdPointText).ChangeValue(wxString(m_text));
  SetStaticText(this, kIdPointCategory, m_category);
  SetStaticText(this, kIdPointSubcategory, m_subcategory);
}

// ---- facility

FacilityPropertiesDialog_t::FacilityPropertiesDialog_t(const std::wstring& name, std::uint32_t facility,
                                                       wxWindow* parent)
    : FeaturePropertiesDialog_t(kTemplateId, parent, false), m_name(name), m_facility(facility) {
  BuildLayout(*this, kFacilityTemplate);
}

void FacilityPropertiesDialog_t::OnInitDialog() {
  FeaturePropertiesDialog_t::OnInitDialog();
  SetStaticText(this, kIdFacilityName, m_name);
  auto& list = Item<wxListBox>(this, kIdFacilityList);
  // Each service text becomes one row; a facility without any leaves the list empty.
  for (const std::wstring& text : GetPropertyTexts().GetFacilityServiceTexts(m_facility)) list.Append(wxString(text));
}

// ---- exit

ExitPropertiesDialog_t::ExitPropertiesDialog_t(const std::wstring& title, const std::wstring& description,
                                               bool overnightParking, const std::vector<ExitFacility_t>& facilities,
                                               PropertyMapIntf_t* map, wxWindow* parent)
    : FeaturePropertiesDialog_t(kTemplateId, parent, false),
      m_title(title),
      m_description(description),
      m_overnightParking(overnightParking),
      m_facilities(facilities),
      m_map(map) {
  BuildLayout(*this, kExitTemplate);
  // Reacts to the user's choice of a facility. The dialog's own SetSelection does not send this
  // event.
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnFacilitySelected(); }, kIdExitFacilities);
}

void ExitPropertiesDialog_t::OnInitDialog() {
  FeaturePropertiesDialog_t::OnInitDialog();
  // Label texts in their full form.
  constexpr std::uint32_t kFullLabel = 2048;
  SetStaticText(this, kIdExitTitle, m_title);
  SetStaticText(this, kIdExitDescription, m_description);
  SetStaticText(this, kIdExitParking, PropertyString(m_overnightParking ? 6036 : 6174));
  auto& list = Item<wxListBox>(this, kIdExitFacilities);
  // Rows are added in vector order to a list built without sorting, so a row number is also an
  // index into m_facilities. OnFacilitySelected relies on this.
  for (const ExitFacility_t& facility : m_facilities) {
    list.Append(wxString(m_map->GetLabelText(facility.nameLabel, kFullLabel)));
  }
  // Without facilities nothing is selected, and the type, direction and amenities are not filled
  // in.
  if (!m_facilities.empty()) {
    list.SetSelection(0);
    // Called directly because selecting from code raises no event; the details would otherwise
    // stay blank until the user clicked a row.
    OnFacilitySelected();
  }
}

void ExitPropertiesDialog_t::OnFacilitySelected() {
  auto& amenities = Item<wxListBox>(this, kIdExitAmenities);
  // Emptied before the selection is checked, so the amenities of one facility never mix with those
  // of the next.
  amenities.Clear();
  const int selected = Item<wxListBox>(this, kIdExitFacilities).GetSelection();
  // GetSelection gives wxNOT_FOUND, which is -1, when no row is selected.
  if (selected < 0 || static_cast<std::size_t>(selected) >= m_facilities.size()) return;
  const ExitFacility_t& facility = m_facilities[static_cast<std::size_t>(selected)];
  // Bits 0 to 6 name strings 6167 to 6173.
  for (unsigned bit = 0; bit < 7; ++bit) {
    // An amenities value of 5 has bits 0 and 2 set and appends strings 6167 and 6169. Bits above 6
    // are ignored.
    if ((facility.amenities & (1u << bit)) != 0) amenities.Append(wxString(PropertyString(6167 + bit)));
  }
  SetStaticText(this, kIdExitType, GetExitFacilityTypeText(facility.type));
  SetStaticText(this, kIdExitDirection, GetExitDirectionText(facility.direction, m_title));
}

// ---- resizable layout

void ResizablePropertiesLayout_t::Record(wxWindow& dialog, int mainControlId) {
  m_initialSize = dialog.GetSize();
  m_leftMargin = afx::GetDlgItem(&dialog, mainControlId)->GetPosition().x;
  const wxRect close = afx::GetDlgItem(&dialog, kIdPropertiesClose)->GetRect();
  // GetBottom is the last pixel row inside the button, hence the extra 1. With a client height of
  // 300 and a button 24 high at 270, GetBottom is 293 and the gap is 300 - 293 - 1 = 6.
  m_bottomGap = dialog.GetClientSize().GetHeight() - close.GetBottom() - 1;
  // Record can run more than once, as the name/value dialog does; the grip is made only the first
  // time.
  if (m_grip == nullptr) {
    m_grip = new afx::SizeGrip_t;
    m_grip->Create(&dialog);
  }
  // The size recorded is that of the whole window with its frame, which is also what a minimum
  // size means to wxWidgets.
  dialog.SetMinSize(m_initialSize);
  // From here on the dialogs' size handlers take effect, so the controls they move must exist
  // before Record is called.
  m_initialised = true;
}

int ResizablePropertiesLayout_t::PlaceCloseButton(wxWindow& dialog) const {
  wxWindow* close = afx::GetDlgItem(&dialog, kIdPropertiesClose);
  const wxSize client = dialog.GetClientSize();
  const wxSize size = close->GetSize();
  // The reverse of the sum in Record: 300 - 6 - 24 puts the button back at 270. The top is
  // returned because the control above the button is sized to end short of it.
  const int top = client.GetHeight() - m_bottomGap - size.GetHeight();
  close->Move((client.GetWidth() - size.GetWidth()) / 2, top);
  return top;
}

void ResizablePropertiesLayout_t::PlaceGrip() const {
  if (m_grip != nullptr) m_grip->Reposition();
}

// ---- paragraph

ParagraphPropertiesDialog_t::ParagraphPropertiesDialog_t(const std::wstring& name, std::uint32_t textId,
                                                         PropertyMapIntf_t* map,
                                                         const glo::Optional_t<std::wstring>& title, wxWindow* parent)
    : FeaturePropertiesDialog_t(kTemplateId, parent, true),
      m_name(name),
      m_textId(textId),
      m_map(map),
      m_title(title) {
  BuildLayout(*this, kParagraphTemplate);
  // Needs the item made by BuildLayout, whose place and id the new control takes over.
  m_text = TextEntityEditCtrl_t::Replace(this, kIdParagraphText);
  // Size events can arrive before the dialog is initialised; OnSize only passes those on.
  Bind(wxEVT_SIZE, &ParagraphPropertiesDialog_t::OnSize, this);
}

void ParagraphPropertiesDialog_t::OnInitDialog() {
  FeaturePropertiesDialog_t::OnInitDialog();
  SetStaticText(this, kIdParagraphName, m_name);
  m_text->AppendTextEntities(m_textId, *m_map);
  // Recorded while the controls still stand where the template put them, since the margins are
  // measured from there.
  m_layout.Record(*this, kIdParagraphText);
  // Without a title of its own the dialog keeps "Properties" from the base constructor.
  if (m_title.IsSet()) SetTitle(wxString(m_title.Get()));
}

void ParagraphPropertiesDialog_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_layout.IsInitialised()) return;
  const int top = m_layout.PlaceCloseButton(*this);
  const int right = GetClientSize().GetWidth() - m_layout.GetLeftMargin();
  wxWindow* name = afx::GetDlgItem(this, kIdParagraphName);
  // Only the width follows the dialog. With a client width of 400 and a margin of 12, the right
  // edge is 388, so a name at x 14 becomes 374 wide.
  name->SetSize(name->GetPosition().x, name->GetPosition().y, std::max(0, right - name->GetPosition().x),
                name->GetSize().GetHeight());
  const wxPoint at = m_text->GetPosition();
  // The bottom gap is also kept between text and button: a button top of 270, a gap of 6 and a
  // text at y 60 give a height of 204. Sizes stop at 0 because SetSize gives -1 a meaning of its
  // own.
  m_text->SetSize(at.x, at.y, std::max(0, right - at.x), std::max(0, top - m_layout.GetBottomGap() - at.y));
  m_layout.PlaceGrip();
}

// ---- marine chart

MarineChartPropertiesDialog_t::MarineChartPropertiesDialog_t(std::uint32_t chart, PropertyMapIntf_t* map,
                                                             wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Properties", DialogStyle(true)),
      m_chart(map->GetChartInfo(chart)),
      m_map(map) {
  BuildLayout(*this, kChartTemplate);
  m_notes = TextEntityEditCtrl_t::Replace(this, kIdChartNotes);
  Bind(wxEVT_SIZE, &MarineChartPropertiesDialog_t::OnSize, this);
}

void MarineChartPropertiesDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  m_notes->AppendTextEntities(m_chart.notes, *m_map);
  // The list exists only from this point on, so GetList must not be called before the dialog is
  // initialised.
  m_list = MakePropertyList(this, kIdChartList, 4542, L"XXXXXXXXXXXXXXX");
  AdjustPropertyColumns(*m_list);
  PropertyList_t properties;
  GetPropertyTexts().AddChartProperties(properties, m_chart, *m_map);
  InsertProperties(*m_list, properties);
  m_layout.Record(*this, kIdChartList);
}

void MarineChartPropertiesDialog_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_layout.IsInitialised()) return;
  const int top = m_layout.PlaceCloseButton(*this);
  const int right = GetClientSize().GetWidth() - m_layout.GetLeftMargin();
  const wxRect list = m_list->GetRect();
  // The list keeps its height and grows only in width; extra height goes to the notes below it.
  m_list->SetSize(list.x, list.y, std::max(0, right - list.x), list.height);
  // Must follow the resize, as the columns are fitted to the list's new client width.
  AdjustPropertyColumns(*m_list);
  const wxPoint at = m_notes->GetPosition();
  m_notes->SetSize(at.x, at.y, std::max(0, right - at.x), std::max(0, top - m_layout.GetBottomGap() - at.y));
  m_layout.PlaceGrip();
}

// ---- name/value

NameValuePropertiesDialog_t::NameValuePropertiesDialog_t(const PropertyList_t& list, wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Properties", DialogStyle(true)), m_properties(list) {
  BuildLayout(*this, kNameValueTemplate);
  Bind(wxEVT_SIZE, &NameValuePropertiesDialog_t::OnSize, this);
}

int NameValuePropertiesDialog_t::GetApproximateViewHeight() const {
  // The list's rows are one text line with the toolkit's padding; its
  // heading is as tall as a row and its frame takes a little.
  const int row = m_list->GetCharHeight() + 8;
  // The added row stands for the heading. With a character height of 16 a row is 24, so ten rows
  // need 11 * 24 + 4 = 268.
  return (m_list->GetItemCount() + 1) * row + 4;
}

void NameValuePropertiesDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  m_list = MakePropertyList(this, kIdNameValueList, 4541, L"XXXXXXXXXXXXXXXXXXX");
  // The same character height plus 8 is used in GetApproximateViewHeight; change both together or
  // the fitted height no longer matches the rows.
  m_list->SetRowHeight(m_list->GetCharHeight() + 8);
  AdjustPropertyColumns(*m_list);
  InsertProperties(*m_list, m_properties);
  // This first record supplies the bottom gap that PlaceCloseButton needs if the dialog is shrunk
  // below.
  m_layout.Record(*this, kIdNameValueList);
  // Shrink to fit: never taller than the template, shorter when the rows
  // need less.
  const int needed = GetApproximateViewHeight();
  // A list 320 high that needs 268 gives 52, which is taken off the dialog. Zero or less means the
  // rows fill the list, and the template size stays.
  const int difference = m_list->GetClientSize().GetHeight() - needed;
  if (difference > 0 && needed > 0) {
    // Record has just made the current size the minimum, which would keep the dialog from
    // shrinking; wxDefaultSize lifts that limit.
    SetMinSize(wxDefaultSize);
    const wxSize client = GetClientSize();
    SetClientSize(client.GetWidth(), client.GetHeight() - difference);
    const int top = m_layout.PlaceCloseButton(*this);
    const wxRect list = m_list->GetRect();
    // The button and list are placed here directly, so the result does not depend on when the size
    // event arrives.
    m_list->SetSize(list.x, list.y, list.width, std::max(0, top - m_layout.GetBottomGap() - list.y));
    // Recorded again so that the shrunken size becomes the minimum.
    m_layout.Record(*this, kIdNameValueList);
  }
}

void NameValuePropertiesDialog_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_layout.IsInitialised() || m_list == nullptr) return;
  const int top = m_layout.PlaceCloseButton(*this);
  const int right = GetClientSize().GetWidth() - m_layout.GetLeftMargin();
  const wxPoint at = m_list->GetPosition();
  // Unlike the chart's list, this one takes the extra height as well, being the only control above
  // the button.
  m_list->SetSize(at.x, at.y, std::max(0, right - at.x), std::max(0, top - m_layout.GetBottomGap() - at.y));
  AdjustPropertyColumns(*m_list);
  m_layout.PlaceGrip();
}

}  // namespace map
