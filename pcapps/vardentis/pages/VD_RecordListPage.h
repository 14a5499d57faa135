#pragma once
// What the Routes and Tracks pages share: one list of the document's
// records of a kind, one row per record, in the layout of its header,
// sorted by a clicked column (Name ascending at first), rebuilt after the
// transactions that touch what its rows show and at the next refresh
// after a preferences change, its rows' selection kept equal to the
// application's selection both ways. The pages say which records, which
// cells, which order and what a click, Enter and the menu do.
//
// Rows are the records' keys; their texts are made when a row is first
// shown or copied and kept until the next rebuild. A row whose record left
// the database shows empty cells until the rebuild that follows.

#include <wx/dataview.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/VD_Application.h"
#include "frame/VD_ColorImageList.h"
#include "VD_Document.h"
#include "VD_RowValues.h"
#include "VD_Selection.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "glo/GLO_Optional.h"
#include "vdb/database/VDB_Observer.h"

namespace vd {

// Adds the columns of a list whose defaults come from spec(0 .. count - 1).
void AddSpecColumns(afx::Header_t& header, int count, const ListColumnSpec_t& (*spec)(int), const char* place);
// A list's click (its release, after the selection changed), Enter and
// double click (an activation not by Enter).
void BindListItemEvents(wxWindow& list, std::function<void()> click, std::function<void()> enter,
                        std::function<void()> doubleClick);
// Whether the map window shows a map, so that it offers Select Maps Around
// and its find commands; a set query answers instead (for tests).
bool MapOffersSelectMapsAround(const std::function<bool()>& query);

// The list of a record list page: its cells come from the page.
template <class Key>
class RecordListCtrl_t : public afx::ListCtrl_t<Key> {
 public:
  class Owner_t {
   public:
    virtual ~Owner_t() = default;
    // The row's cells and colour image; nothing for a key the database lost.
    virtual void MakeRow(const Key& key, std::vector<std::wstring>& texts, int& image) const = 0;
  };
  RecordListCtrl_t(const Owner_t& owner, std::unique_ptr<afx::Header_t> header)
      : m_owner(owner), m_header(std::move(header)) {
    this->SetRowsMadeOnDemand(true);
  }
  ~RecordListCtrl_t() override {
    try {
      // Deleted by its parent without its destroy event first: the layout
      // is read while the columns still exist.
      if (!m_released && this->GetListColumnCount() > 0) m_header->ReadLayout(*this);
    } catch (...) {
      // the list goes in any case
    }
  }
  afx::Header_t& GetHeader() { return *m_header; }

 protected:
  void MakeItem(int item, std::vector<std::wstring>& texts, int& image) const override {
    // The program ends its document before its windows go.
    if (!Document_t::Exists()) return;
    m_owner.MakeRow(this->GetItemKey(item), texts, image);
  }
  void OnDestroying() override {
    if (this->GetListColumnCount() > 0) m_header->ReadLayout(*this);
    m_released = true;
    afx::ListCtrl_t<Key>::OnDestroying();
  }

 private:
  const Owner_t& m_owner;
  std::unique_ptr<afx::Header_t> m_header;
  bool m_released = false;
};

template <class Key, class Table>
class RecordListPage_t : public UserDataPage_t,
                         public SelectionListener_t,
                         public vdb::StdObserver_t,
                         protected RecordListCtrl_t<Key>::Owner_t {
 public:
  using List_t = RecordListCtrl_t<Key>;

  // The template's list control id, the change flags that rebuild the rows
  // and the page's header.
  RecordListPage_t(wxWindow* parent, unsigned templateId, int listId, unsigned rebuildFlags,
                   std::unique_ptr<afx::Header_t> header)
      : UserDataPage_t(parent, templateId),
        m_list(new List_t(*this, std::move(header))),
        m_templateId(templateId),
        m_listId(listId),
        m_rebuildFlags(rebuildFlags) {}

  ~RecordListPage_t() override {
    try {
      if (Document_t::Exists()) {
        Selection_t::Instance().RemoveSelectionListener(this);
        if (m_database == &Document_t::GetDocument().GetDatabase()) m_database->GetBroadcaster().Detach(this);
      }
    } catch (...) {
      // the page goes in any case
    }
  }

  // Lists the records again (the top row stays where it was).
  void Rebuild() {
    ++m_changingRows;
    ++m_rebuilds;
    const int top = m_list->GetItemCount() > 0 ? m_list->GetItemIndex(m_list->GetTopItem()) : -1;
    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    BeforeRebuild();
    for (const auto& entry : GetTable()) m_list->InsertItem(m_list->GetItemCount(), std::wstring(), -1, KeyOf(entry));
    m_list->SortItems();
    // The program's widths were for a smaller font and cut names as long
    // as a unit or a map allows.
    m_list->WidenUnchangedColumnsToContents();
    m_list->SetRedraw(true);
    --m_changingRows;
    SyncSelection();
    AfterRebuild();
    if (top >= 0 && top < m_list->GetItemCount()) {
      m_list->EnsureItemVisible(std::min(m_list->GetItemCount() - 1, top + std::max(0, m_list->GetCountPerPage() - 1)));
      m_list->EnsureItemVisible(top);
    }
  }
  // Each row is selected exactly when the application's selection holds
  // its record.
  void SyncSelection() {
    ++m_changingRows;
    const int n = m_list->GetItemCount();
    std::vector<bool> selected(static_cast<std::size_t>(n), false);
    for (int item : m_list->GetSelectedItems()) selected[static_cast<std::size_t>(item)] = true;
    for (int i = 0; i < n; ++i) {
      const bool wanted = IsSelected(m_list->GetItemKey(i));
      if (wanted != selected[static_cast<std::size_t>(i)]) m_list->SetItemSelected(i, wanted);
    }
    --m_changingRows;
  }
  // The key of the one selected row, if one alone is.
  glo::Optional_t<Key> GetSingleSelectedKey() const {
    const std::vector<int> selected = m_list->GetSelectedItems();
    if (selected.size() != 1) return {};
    return m_list->GetItemKey(selected.front());
  }

  void GetSelectionText(std::wstring& text) override {
    if (m_list->GetSelectedItems().empty()) return;
    if (!text.empty()) text += L"\r\n";
    text += m_list->GetSelectionText();
  }
  bool CanSelectAll() const override { return true; }
  void RefreshPage() override {
    Application_t* app = GetApplication();
    const int changeCount = app != nullptr ? app->GetPreferencesGeneration() : 0;
    if (changeCount != m_rebuiltAtChangeCount) {
      Rebuild();
      m_rebuiltAtChangeCount = changeCount;
    }
    SyncSelection();
    const std::vector<int> selected = m_list->GetSelectedItems();
    if (selected.size() == 1) {
      m_list->EnsureItemVisible(selected.front());
      m_list->SetFocusedItem(selected.front());
    }
  }
  void OnPageActivate() override {
    RestrictSelection();
    SyncSelection();
  }
  void OnSelectionChanged() override {
    if (!m_inSelection) SyncSelection();
  }
  void OnTransactionComplete(unsigned changeFlags) override {
    if (m_database != nullptr && (changeFlags & m_rebuildFlags) != 0) Rebuild();
  }

  // What the list's events do: the selection follows the rows; a click
  // keeps only this page's kind; Enter opens what is selected; a double
  // click is a click, then Enter.
  void OnListSelectionChanged() {
    if (m_changingRows > 0 || m_inSelection) return;
    m_inSelection = true;
    struct Done_t {
      bool& flag;
      ~Done_t() { flag = false; }
    } done{m_inSelection};
    const int n = m_list->GetItemCount();
    std::vector<bool> selected(static_cast<std::size_t>(n), false);
    for (int item : m_list->GetSelectedItems()) selected[static_cast<std::size_t>(item)] = true;
    for (int i = 0; i < n; ++i) {
      const Key key = m_list->GetItemKey(i);
      const bool inSelection = IsSelected(key);
      if (selected[static_cast<std::size_t>(i)] != inSelection) SetSelected(key, !inSelection);
    }
    OnRowsSelected();
  }
  virtual void OnListClick() { RestrictSelection(); }
  virtual void OnOpenItem() = 0;
  virtual void OnListDoubleClick() {
    OnListClick();
    OnOpenItem();
  }

  List_t& GetList() { return *m_list; }
  afx::Header_t& GetHeader() { return m_list->GetHeader(); }
  int GetRebuildCount() const { return m_rebuilds; }

 protected:
  // Made in the derived page's constructor, once the page can answer; the
  // rows sort by that column, ascending.
  void InitializePage(int sortColumn = 1) {
    if (afx::LoadPackTemplate(this, m_templateId) == nullptr) BuildControls();
    Document_t& document = Document_t::GetDocument();
    m_database = &document.GetDatabase();
    m_database->GetBroadcaster().Attach(this);
    Selection_t::Instance().AddSelectionListener(this);
    m_list->Initialize(this, m_listId, &m_list->GetHeader(), afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
    AddControl(m_listId, 2, 2);
    m_list->SetCompareFunction([this](const Key& a, const Key& b, int column) { return CompareKeys(a, b, column); });
    m_list->SetSortColumn(sortColumn, true);
    m_list->UpdateSortArrows();
    m_list->SetColumnMenu(true);
    m_list->SetImageList(&GetColorImageList(), afx::kImageListSmall);
    Rebuild();
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnListSelectionChanged(); });
    BindListItemEvents(*m_list, [this] { OnListClick(); }, [this] { OnOpenItem(); }, [this] { OnListDoubleClick(); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
      // Only the list's menu: the page has none of its own.
      if (e.GetEventObject() != m_list) return;
      OnListClick();
      ShowContextMenu(e.GetPosition() == wxDefaultPosition ? ClientToScreen(wxPoint(0, 0)) : e.GetPosition());
    });
  }

  // The page's controls without a language pack's template.
  virtual void BuildControls() {
    SetClientSize(wxSize(300, 400));
    // The list's place: the list is made over it.
    const wxSize client = GetClientSize();
    new wxWindow(this, m_listId, wxPoint(5, 5), wxSize(client.GetWidth() - 10, client.GetHeight() - 10));
  }
  // Around a rebuild: before the rows are listed, after they are sorted
  // and marked.
  virtual void BeforeRebuild() {}
  virtual void AfterRebuild() {}
  // The records the rows list, in table order.
  virtual const Table& GetTable() const = 0;
  virtual int CompareKeys(const Key& a, const Key& b, int column) const = 0;
  virtual bool IsSelected(const Key& key) const = 0;
  virtual void SetSelected(const Key& key, bool selected) = 0;
  // After the rows' selection reached the application's.
  virtual void OnRowsSelected() {}
  // Leaves only this page's kind in the selection.
  virtual void RestrictSelection() = 0;

 private:
  // A table maps keys to records, or is a set of keys.
  template <class Entry>
  static const Key& KeyOf(const Entry& entry) {
    if constexpr (std::is_same_v<std::decay_t<Entry>, Key>) {
      return entry;
    } else {
      return entry.first;
    }
  }

  List_t* m_list;
  unsigned m_templateId;
  int m_listId;
  unsigned m_rebuildFlags;
  vdb::Database_t* m_database = nullptr;
  int m_changingRows = 0;
  int m_rebuilds = 0;
  int m_rebuiltAtChangeCount = 0;
  bool m_inSelection = false;
};

}  // namespace vd
