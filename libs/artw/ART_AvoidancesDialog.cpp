/*
 * Runs the modal dialog in which avoidances are drawn on a map, listed, renamed and deleted. The
 * map and the list are built over the same private database and the same selection, so a pick or
 * an erasure made in one can be followed by the other. Commands from the tool bar, the keys and
 * the list's menu all end in RunCommand, which passes them to the map or the list. The constructor
 * builds the windows once, while OnInitDialog runs at every opening and loads the stored
 * avoidances at the first one. Closing writes nothing to the preferences; SaveAvoidances does
 * that, from the record of changes.
 */
#include "artw/ART_AvoidancesDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_SizeGrip.h"
#include "afx/AFX_ToolBar.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AvoidancesListCtrl.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kDialogSource = "libs/ART/pc/impl/ART_AvoidancesDialog";
constexpr unsigned kTextInsertDisk = 10519;
constexpr unsigned kTextNoMap = 6166;

// Anchors of the resizable layout: 0 keeps the left (top) distance, 1 the
// right (bottom) one, 2 both.
enum : int { kFixed = 0, kRight = 1, kStretch = 2 };

std::wstring DiskText(const tdb::Product_t& product) {
  return win::ResourceString_t(kTextInsertDisk, __FILE__, __LINE__).Format(product.GetName(), __FILE__, __LINE__);
}
std::wstring NoMapText() { return win::ResourceString_t(kTextNoMap, __FILE__, __LINE__).Get(); }

// Searches the product directory by id; null when no product there has it, so callers must test
// the result.
const tdb::Product_t* FindInstalled(std::uint32_t id) {
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.GetId() == id) return &product;
  return nullptr;
}

}  // namespace

// A key is written here as the character it types, except Delete, which PreTranslateKey compares
// by key code. Both '+' and '=' zoom in, so on keyboards where the two share a key it works with
// or without Shift.
const std::vector<AvoidancesDialog_t::Accelerator_t>& AvoidancesDialog_t::GetAccelerators() {
  static const std::vector<Accelerator_t> table{
      {'+', kZoomInKeyCommand}, {'=', kZoomInKeyCommand}, {'-', kZoomOutKeyCommand}, {WXK_DELETE, kDeleteKeyCommand}};
  return table;
}

// The record of changes asks for the shown product through a callback that looks at m_map at each
// call, so it can be set up before the map exists; until then the answer is 0.
AvoidancesDialog_t::AvoidancesDialog_t(map::Window_t* mainMapWindow, vdb::RoutePreferencesIntf_t& preferences,
                                       wxWindow* parent)
    : afx::Dialog_t(kTemplateId, GetRouteAvoidancesKey(), L"Dialog", parent, "Manage Route Avoidances",
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_mainMap(mainMapWindow),
      m_preferences(preferences),
      m_database(vdb::WaypointPreferences_t::Instance()),
      m_edits(m_database, [this] { return m_map != nullptr ? m_map->GetShownProductId() : 0; }),
      m_selection(m_database) {
  // Must come first: it creates the map, which the list takes by reference on the next line, and
  // the choice control that m_products attaches to by its id.
  BuildControls();
  m_list = std::make_unique<AvoidancesListCtrl_t>(m_database, m_edits.GetRoadProducts(), m_selection, *m_map);
  m_products.Initialize(this, kProductsId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProductChosen(); }, kProductsId);
  // The key variants of delete and zoom are missing here because no tool carries them: they come
  // straight to RunCommand from PreTranslateKey or the list's menu. The handlers capture the
  // command by value, as they outlive the loop.
  for (const int command : {kAddRoadCommand, kChangeStartCommand, kChangeStopCommand, kPropertiesCommand,
                            kAddAreaCommand, kDeleteCommand, kZoomInCommand, kZoomOutCommand}) {
    Bind(wxEVT_TOOL, [this, command](wxCommandEvent&) { RunCommand(command); }, command);
    Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) {
      event.Enable(IsCommandEnabled(command));
      if (command == kAddRoadCommand || command == kAddAreaCommand || command == kChangeStartCommand ||
          command == kChangeStopCommand)
        event.Check(IsCommandChecked(command));
    }, command);
  }
  // The list's context menu reaches the dialog as its parent's.
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    if (event.GetEventObject() == m_list.get())
      m_list->OnContextMenu(event.GetPosition());
    else
      event.Skip();
  });
  // The hook sees a key before the focused control does. A key that was used is not skipped and
  // stops here; any other goes on to the control.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    if (!PreTranslateKey(key)) key.Skip();
  });
  // The embedded map gets its idle processing while the dialog runs.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    // The dialog object lives on between openings, so the modal test keeps a closed dialog's map
    // from doing idle work.
    if (m_map != nullptr && IsModal()) m_map->OnIdle();
  });
  Bind(wxEVT_SIZE, &AvoidancesDialog_t::OnSize, this);
  // Attached last, since the erase notices are answered through m_map, which has to exist by then;
  // the destructor detaches before it deletes the map for the same reason.
  m_database.AttachListener(this);
}

AvoidancesDialog_t::~AvoidancesDialog_t() {
  m_database.DetachListener(this);
  // The list and the map use the database, the selection and the record of
  // changes, which go with this object: the windows go first.
  m_list.reset();
  delete m_map;
  // The callback given to m_edits and the idle handler test this pointer, and m_edits is destroyed
  // only after this body has run.
  m_map = nullptr;
}

// A language pack's template when it has one, else the English layout, in
// dialog units. The map takes the place of its placeholder either way.
void AvoidancesDialog_t::BuildControls() {
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  wxWindow* mapParent = this;
  wxRect mapRect;
  if (wxPanel* pack = afx::LoadPackTemplate(this, kTemplateId); pack != nullptr) {
    for (const int id : {static_cast<int>(kToolBarPlaceholderId), static_cast<int>(kProductsId), static_cast<int>(kListId), static_cast<int>(wxID_OK)})
      afx::GetDlgItem(pack, id);
    wxWindow* placeholder = afx::GetDlgItem(pack, kMapId);
    // Parent and rectangle are read while the placeholder still exists. The real map is later
    // created with the same parent, place and id, so the layout finds it under kMapId.
    mapParent = placeholder->GetParent();
    mapRect = placeholder->GetRect();
    placeholder->Destroy();
  } else {
    // Rectangles are x, y, width, height in dialog units. The map at {7, 150, 416, 106} ends at
    // 423 by 256, which leaves a margin of 7 in the 430 by 263 client area; a moved control should
    // keep to that margin.
    SetClientSize(size({0, 0, 430, 263}));
    const auto text = [&](const char* label, const afx::DlgRect_t& r) {
      new wxStaticText(this, wxID_STATIC, label, at(r), size(r), wxST_NO_AUTORESIZE);
    };
    text("Use this dialog to define areas or roads that you prefer to avoid when calculating routes.", {7, 7, 360, 8});
    text("Create a road avoidance by selecting the road avoidance tool and clicking on two places on the map. ",
         {7, 17, 360, 8});
    text("Create an area avoidance by selecting the area avoidance tool and dragging a region on the map.",
         {7, 27, 360, 8});
    auto* close = new wxButton(this, wxID_OK, "Close", at({373, 7, 50, 14}), size({373, 7, 50, 14}));
    close->SetDefault();
    text("Show avoidances for this map product:", {7, 43, 130, 8});
    new wxChoice(this, kProductsId, at({140, 41, 283, 14}), size({140, 41, 283, 14}), 0, nullptr, wxCB_SORT);
    text("Try to avoid these places when calculating routes:", {7, 59, 220, 8});
    new wxPanel(this, kListId, at({7, 69, 416, 58}), size({7, 69, 416, 58}));
    new wxPanel(this, kToolBarPlaceholderId, at({7, 131, 160, 16}), size({7, 131, 160, 16}));
    mapRect = wxRect(at({7, 150, 416, 106}), size({7, 150, 416, 106}));
  }
  m_map = new AvoidancesMapWindow_t(mapParent, m_database, m_edits.GetRoadProducts(), m_selection, kMapId);
  m_map->SetSize(mapRect);
  m_map->CreateLayers();
}

int AvoidancesDialog_t::DoModal() {
  // An earlier run leaves the flag true. Cleared here, it makes OnSize pass size events on until
  // OnInitDialog has registered the layout again.
  m_laidOut = false;
  return afx::Dialog_t::DoModal();
}

// Prefers the product of the main map, and then also notes that map's centre and zoom level so the
// dialog opens on the same view. They are noted only for a product that supports routing.
const tdb::Product_t& AvoidancesDialog_t::ChooseProduct() {
  if (m_mainMap != nullptr) {
    try {
      const tdb::Product_t& shown = m_mainMap->GetProduct();
      if (shown.SupportsRouting()) {
        m_center = m_mainMap->GetScale().GetCenter();
        m_zoomLevel = m_mainMap->GetZoomLevel();
        if (const tdb::Product_t* installed = FindInstalled(shown.GetId())) return *installed;
        return shown;
      }
    } catch (const tdb::NoProductSelected_t&) {
    }
  }
  // Reached without a main map, with one that has no product selected, or with one whose product
  // cannot route. The first routable product is taken then; having none at all is an error.
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.SupportsRouting()) return product;
  throw glo::Assert_t(kDialogSource, __LINE__);
}

// Each entry carries the product id as its value, so the choice is found by id and does not depend
// on how the control sorts the names. The chosen product must be among those added, or the last
// check fails.
void AvoidancesDialog_t::FillProductCombo(const tdb::Product_t& chosen) {
  m_products.Clear();
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.SupportsRouting()) m_products.Add(wxString(product.GetName()), product.GetId());
  glo::Assert(m_products.GetCount() > 0, kDialogSource, __LINE__);
  glo::Assert(m_products.SelectValue(chosen.GetId()), kDialogSource, __LINE__);
}

void AvoidancesDialog_t::OnInitDialog() {
  wxBusyCursor wait;
  const tdb::Product_t& product = ChooseProduct();
  FillProductCombo(product);
  try {
    // The map needs its product before the list is initialized, because the list asks it which
    // roads to show. When the medium is missing, the rest of this method still runs, and the
    // dialog ends once the queued call is handled.
    m_map->ApplyProduct(product, DiskText(product) + NoMapText(), std::wstring());
  } catch (const fil::MediaUnavailable_t&) {
    // The dialog closes instead of showing; the private copy stays as it is.
    CallAfter([this] {
      if (IsModal()) EndModal(wxID_CANCEL);
    });
  }
  // Set after the product, so that the view taken from the main map is the one that stays.
  if (m_center.IsSet()) m_map->SetCenter(m_center.Get());
  if (m_zoomLevel.IsSet()) m_map->SetZoomLevel(m_zoomLevel.Get());
  m_list->Initialize(this, [this](int command) {
    // The list's two menu commands must have these numbers. They then go through RunCommand like a
    // key or a tool button.
    glo::Assert(command == kPropertiesCommand || command == kDeleteKeyCommand, kDialogSource, __LINE__);
    RunCommand(command);
  }, GetRouteAvoidancesKey());
  // The tool bar and the grip are made at the first opening and kept; without the null tests each
  // further opening would add another.
  if (m_toolBar == nullptr)
    m_toolBar = afx::DialogToolBar_t::Create(this, kToolBarId, kToolBarPlaceholderId, wxTB_HORIZONTAL | wxTB_FLAT,
                                             {kAddRoadCommand, kChangeStartCommand, kChangeStopCommand, kAddAreaCommand});
  RegisterLayout();
  if (m_grip == nullptr) {
    m_grip = new afx::SizeGrip_t();
    m_grip->Create(this);
  }
  SaveInitialSize();
  // Set before RestorePlacement, so that a size event caused by the restored placement already
  // lays out the controls.
  m_laidOut = true;
  RestorePlacement();
  // Loaded once in the dialog's life: loading again would mix the stored avoidances with changes
  // not yet saved. The map turns positions into waypoints here, which is why this follows
  // ApplyProduct.
  if (!m_edits.IsLoaded())
    m_edits.Load(m_preferences, [this](const geo::Position_t& position) { return m_map->CreateWaypointAt(position); });
  afx::Dialog_t::OnInitDialog();
}

// With a client area 100 pixels wider and 50 higher, the map grows by both, the product choice and
// the list grow by 100 in width, the Close button moves 100 to the right, and the tool bar's
// placeholder stays.
void AvoidancesDialog_t::RegisterLayout() {
  AddControl(kToolBarPlaceholderId, kFixed, kFixed);
  AddControl(kMapId, kStretch, kStretch);
  AddControl(kProductsId, kStretch, kFixed);
  AddControl(kListId, kStretch, kFixed);
  AddControl(wxID_OK, kRight, kFixed);
}

void AvoidancesDialog_t::OnSize(wxSizeEvent& event) {
  if (!m_laidOut || !HasControls()) {
    event.Skip();
    return;
  }
  const wxSize s = GetClientSize();
  afx::ResizableWndBase_t::Layout(afx::Size_t{s.GetWidth(), s.GetHeight()});
  // The tool bar and the grip are not registered controls, so they are placed separately, once
  // Layout has moved the others.
  if (m_toolBar != nullptr) m_toolBar->Reposition();
  if (m_grip != nullptr) m_grip->Reposition();
  m_map->Refresh(true);
}

// Escape ends the dialog without coming through here. Either way the private changes stay in
// m_edits for the next opening or for SaveAvoidances.
void AvoidancesDialog_t::OnOK() {
  SavePlacement();
  EndModal(wxID_OK);
}

bool AvoidancesDialog_t::HasSelectedAvoidance() const {
  return m_selection.GetRoad().IsSet() || m_selection.GetArea().IsSet();
}

bool AvoidancesDialog_t::IsCommandEnabled(int command) const {
  switch (command) {
    case kAddRoadCommand:
      // The tool's own state is left out of the test, so its button stays enabled while it runs
      // and a second press can end it.
      return !m_map->IsChangingStart() && !m_map->IsChangingStop() && !m_map->IsAreaToolCurrent();
    case kAddAreaCommand:
      return !m_map->IsAddingRoad() && !m_map->IsChangingStart() && !m_map->IsChangingStop();
    case kChangeStartCommand:
    case kChangeStopCommand:
      return m_selection.GetRoad().IsSet();
    case kPropertiesCommand:
    case kDeleteCommand:
    case kDeleteKeyCommand:
      return HasSelectedAvoidance();
    case kZoomInCommand:
    case kZoomOutCommand:
    case kZoomInKeyCommand:
    case kZoomOutKeyCommand:
      return !m_map->IsPanning();
    default:
      return false;
  }
}

bool AvoidancesDialog_t::IsCommandChecked(int command) const {
  switch (command) {
    case kAddRoadCommand:
      return m_map->IsAddingRoad();
    case kAddAreaCommand:
      return m_map->IsAreaToolCurrent();
    case kChangeStartCommand:
      return m_map->IsChangingStart();
    case kChangeStopCommand:
      return m_map->IsChangingStop();
    default:
      return false;
  }
}

// The result says whether the command is known, not whether it did anything, so Delete with
// nothing selected is still a used key. Keys do not pass through IsCommandEnabled, which is why
// the cases test selection and panning themselves.
bool AvoidancesDialog_t::RunCommand(int command) {
  switch (command) {
    case kAddRoadCommand:
      if (m_map->IsAddingRoad()) {
        m_map->SelectPointerTool();
      } else {
        // A new avoidance starts with nothing selected. The two change commands keep the
        // selection, since the selected road is the one they change.
        m_selection.Clear();
        m_map->BeginAddRoad();
      }
      return true;
    case kChangeStartCommand:
      if (m_map->IsChangingStart())
        m_map->SelectPointerTool();
      else if (m_selection.GetRoad().IsSet())
        m_map->BeginChangeStart();
      return true;
    case kChangeStopCommand:
      if (m_map->IsChangingStop())
        m_map->SelectPointerTool();
      else if (m_selection.GetRoad().IsSet())
        m_map->BeginChangeStop();
      return true;
    case kAddAreaCommand:
      if (m_map->IsAreaToolCurrent()) {
        m_map->SelectPointerTool();
      } else {
        m_selection.Clear();
        m_map->SelectAreaTool();
      }
      return true;
    case kPropertiesCommand:
      if (!HasSelectedAvoidance()) return true;
      // Drops a tool still in progress before the properties dialog opens.
      m_map->SelectPointerTool();
      m_list->ShowProperties();
      return true;
    case kDeleteCommand:
    case kDeleteKeyCommand:
      // DeleteSelected requires a selection, so the test cannot be left out.
      if (HasSelectedAvoidance()) m_list->DeleteSelected();
      return true;
    case kZoomInCommand:
    case kZoomInKeyCommand:
      if (!m_map->IsPanning()) m_map->ZoomIn();
      return true;
    case kZoomOutCommand:
    case kZoomOutKeyCommand:
      if (!m_map->IsPanning()) m_map->ZoomOut();
      return true;
    default:
      return false;
  }
}

bool AvoidancesDialog_t::PreTranslateKey(const wxKeyEvent& key) {
  // Shift is allowed because many layouts need it for '+'. With Ctrl or Alt held the accelerators
  // are passed over, while the Escape test below applies with any modifier.
  if (key.GetModifiers() == wxMOD_NONE || key.GetModifiers() == wxMOD_SHIFT) {
    const int code = key.GetKeyCode();
    const int character = key.GetUnicodeKey() != WXK_NONE ? static_cast<int>(key.GetUnicodeKey()) : code;
    for (const Accelerator_t& accelerator : GetAccelerators()) {
      const bool matches = accelerator.key == WXK_DELETE ? code == WXK_DELETE : character == accelerator.key;
      if (matches) return RunCommand(accelerator.command);
    }
  }
  if (key.GetKeyCode() != WXK_ESCAPE) return false;
  // While a tool is active Escape only cancels it; the next Escape closes the dialog.
  if (m_map->CancelTool()) return true;
  // The dialog has no Cancel button for the toolkit to press.
  if (IsModal()) EndModal(wxID_CANCEL);
  return true;
}

void AvoidancesDialog_t::OnProductChosen() {
  const std::uint32_t* id = m_products.GetSelectedValue();
  // Choosing the shown product again changes nothing and keeps the selection.
  if (id == nullptr || *id == m_map->GetShownProductId()) return;
  if (const tdb::Product_t* product = FindInstalled(*id)) {
    try {
      m_map->SetProduct(*product, DiskText(*product), DiskText(*product) + NoMapText());
    } catch (const fil::MediaUnavailable_t&) {
    } catch (const glo::LocaleDoesNotExist_t&) {
    }
  }
  // Runs even when the product could not be set, since the list goes by the product the map
  // reports. Refill may mark the row of the old selection again, so the selection is cleared after
  // it.
  m_list->Refill();
  m_selection.Clear();
}

void AvoidancesDialog_t::SaveAvoidances() {
  if (!m_edits.IsLoaded()) return;
  {
    wxBusyCursor wait;
    m_edits.Write(m_preferences);
  }
  // Comes after the write, so that what is drawn next is built from the stored changes and not
  // from the old avoidances.
  AvoidancesRenderCache_t::Instance().Reset();
}

// The whole map is redrawn from the database, so the key of the erased route is not needed.
void AvoidancesDialog_t::OnRteErased(const vdb::RouteId_t& /*key*/) { m_map->Refresh(false); }

void AvoidancesDialog_t::OnAreaAvoidanceErased(const std::wstring& /*name*/) { m_map->Refresh(false); }

}  // namespace art
