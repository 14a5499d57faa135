/*
 * Fills the tracks tab with rows from the document's track table and ties its row selection to the
 * application's Selection_t. Rows are known by track key, and the track is looked up in the
 * database whenever it is needed. A click or Select All clears the other kinds of items from the
 * selection, and a change of the selected rows makes the map redraw.
 */
#include "pages/VD_TracksPage.h"

#include "VD_CommandIds.h"
#include "VD_CompareItemNames.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "VD_TrackRows.h"
#include "VD_UserDataDialogs.h"
#include "glo/GLO_Exception.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// A static inside the function, so the query exists at its first use whatever the order of static
// initialization. It stays empty until SetOpenMapQuery is called.
std::function<bool()>& TracksOpenMapQuery() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

TracksHeader_t::TracksHeader_t() : afx::Header_t(win::GetSettingsKey(), L"Tabs\\Tracks", kTrackColumnCount) {
  AddSpecColumns(*this, kTrackColumnCount, GetTrackColumnSpec, "TracksHeader");
}

void TracksPage_t::SetOpenMapQuery(std::function<bool()> query) { TracksOpenMapQuery() = std::move(query); }

TracksPage_t::TracksPage_t(wxWindow* parent)
    : RecordListPage_t(parent, kTemplateId, kList, vdb::kTracksChanged, std::make_unique<TracksHeader_t>()) {
  InitializePage();
}

const vdb::Database_t::TrackTable_t& TracksPage_t::GetTable() const {
  return Document_t::GetDocument().GetDatabase().GetTracks();
}

// Names break ties: two tracks with equal values in the sorted column fall through to
// CompareItemNames, and sorting by name goes there directly. In the other columns both keys must
// still be in the database.
int TracksPage_t::CompareTracks(const vdb::TrackId_t& a, const vdb::TrackId_t& b, int column) const {
  if (column != kTrackName) {
    const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
    const vdb::Track_t* ta = database.FindTrack(a);
    glo::Assert(ta != nullptr, "TracksPage", 196);
    const vdb::Track_t* tb = database.FindTrack(b);
    glo::Assert(tb != nullptr, "TracksPage", 202);
    if (const int order = CompareTrackValues(*ta, *tb, column)) return order;
  }
  return CompareItemNames(a.GetName(), b.GetName());
}

bool TracksPage_t::IsSelected(const vdb::TrackId_t& key) const { return Selection_t::Instance().IsTrackSelected(key); }

void TracksPage_t::SetSelected(const vdb::TrackId_t& key, bool selected) {
  if (selected) {
    Selection_t::Instance().SelectTrack(key);
  } else {
    Selection_t::Instance().DeselectTrack(key);
  }
}

void TracksPage_t::OnRowsSelected() {
  // The map draws the selected tracks and the active one.
  try {
    GetMainFrame().GetMapView().OnUpdate();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no map view to tell
  }
}

void TracksPage_t::RestrictSelection() {
  Selection_t& selection = Selection_t::Instance();
  selection.DeselectAllMaps();
  selection.DeselectAllRoutes();
  selection.DeselectAllWaypoints();
}

void TracksPage_t::OnListClick() {
  Selection_t& selection = Selection_t::Instance();
  selection.DeselectAllRoutes();
  selection.DeselectAllMaps();
  selection.DeselectAllWaypoints();
  // Called last, when routes, maps and waypoints have already left the selection.
  selection.SyncActiveTrack();
}

void TracksPage_t::MakeRow(const vdb::TrackId_t& key, std::vector<std::wstring>& texts, int& image) const {
  const vdb::Track_t* track = Document_t::GetDocument().GetDatabase().FindTrack(key);
  if (track == nullptr) return;  // gone since the rebuild: empty until the next one
  texts = MakeTrackCells(key, *track);
  // The track's colour number serves as the index of the row's image.
  image = static_cast<int>(track->color);
}

// Clear drops items of all kinds first. The keys are collected before the single SelectTracks
// call, so the table is not being walked while the selection changes.
void TracksPage_t::SelectAll() {
  Selection_t& selection = Selection_t::Instance();
  selection.Clear();
  vdb::TrackKeyList_t keys;
  for (const auto& entry : GetTable()) keys.Append(entry.first);
  selection.SelectTracks(keys);
}

void TracksPage_t::OnOpenItem() {
  Selection_t& selection = Selection_t::Instance();
  // Opens a dialog only for a lone selected item that is a track, with the active track set, since
  // the key is taken from the active track.
  if (selection.GetCount() != 1 || selection.GetTracks().IsEmpty() || !selection.IsActiveTrackSet()) return;
  GetUserDataDialogs().OpenTrack(selection.GetActiveTrackData().GetKey(), false);
}

void TracksPage_t::AddContextMenuItems(wxMenu& menu) {
  static const win::ResourceString_t selectMapsAround(2531, "TracksPage", __LINE__);
  static const wxString join(win::ResourceString_t(2535, "TracksPage", __LINE__).Get());
  // Without selected rows, or when the map does not offer the command, Join is left out together
  // with Select Maps Around and the separator.
  if (GetList().GetSelectedItems().empty() || !MapOffersSelectMapsAround(TracksOpenMapQuery())) return;
  const std::wstring noun = Selection_t::Instance().GetItemTypeName();
  // The noun follows the current selection, so this text is formatted for each menu, while the
  // loaded strings are kept.
  menu.Append(ToWindowId(kSelectMapsAroundCommand), wxString(selectMapsAround.Format(noun, "TracksPage", __LINE__)));
  menu.Append(ToWindowId(kJoinTracksCommand), join);
  menu.AppendSeparator();
}

}  // namespace vd
