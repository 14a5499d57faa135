#include "afx/AFX_ListCtrl.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/menu.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "afx/AFX_Header.h"
#include "win/WIN_Error.h"
#include "win/WIN_Library.h"

namespace afx {

namespace {

// Room that GTK's header buttons and cells take around their texts.
constexpr int kHeadingPadding = 20;
constexpr int kCellPadding = 12;
constexpr int kImageGap = 4;
// The width a hidden column is made with (and keeps while hidden).
constexpr int kHiddenColumnWidth = 80;
// Contents are measured over the rows with the longest texts: measuring a
// hundred thousand texts would freeze the list for seconds, and the widest
// text is all but always among the longest.
constexpr std::size_t kMeasuredRows = 1000;
// Rows made on demand are made by reading them, which is what a long list
// of them saves: it is measured over its first rows, a few screens of them,
// in the order it shows them.
constexpr int kMeasuredRowsMadeOnDemand = 200;

class ControlNotFound_t : public win::Error_t {
 public:
  ControlNotFound_t(const char* sourceFile, unsigned line, int controlId)
      : win::Error_t(sourceFile, line, kErrorControlIdNotFound) {
    SetMessage(L"Control ID: " + std::to_wstring(controlId));
  }

 private:
  static constexpr unsigned kErrorControlIdNotFound = 1421;
};

}  // namespace

wxAlignment ToColumnAlignment(int format) {
  switch (format & 3) {
    case kColumnRight: return wxALIGN_RIGHT;
    case kColumnCenter: return wxALIGN_CENTER;
    default: return wxALIGN_LEFT;
  }
}

std::vector<int> GetDataViewColumnOrder(const wxDataViewCtrl& list) {
  const int n = static_cast<int>(list.GetColumnCount());
  std::vector<int> order(static_cast<std::size_t>(n), -1);
  for (int k = 0; k < n; ++k) {
    wxDataViewColumn* column = list.GetColumn(static_cast<unsigned>(k));
    const int place = list.GetColumnPosition(column);
    glo::Assert(place >= 0 && place < n && order[static_cast<std::size_t>(place)] == -1, __FILE__, __LINE__);
    order[static_cast<std::size_t>(place)] = static_cast<int>(column->GetModelColumn());
  }
  return order;
}

int GetDataViewColumnAskedWidth(const wxDataViewColumn& column) {
  // Reached like the heading calls below, through the symbols wx brought in.
  using FixedWidth_t = int (*)(void* column);
  static const auto fixedWidth = win::FindLoadedFunction<FixedWidth_t>("gtk_tree_view_column_get_fixed_width");
  const int asked = fixedWidth != nullptr ? fixedWidth(column.GetGtkHandle()) : 0;
  return asked > 0 ? asked : column.GetWidth();
}

namespace impl {

// The rows of the list as the control asks for them.
class ListModel_t : public wxDataViewVirtualListModel {
 public:
  explicit ListModel_t(ListCtrlBase_t* list, unsigned rows) : wxDataViewVirtualListModel(rows), m_list(list) {}
  void Detach() { m_list = nullptr; }

  unsigned GetColumnCount() const override {
    return m_list == nullptr ? 0 : static_cast<unsigned>(m_list->m_columns.size());
  }
  wxString GetColumnType(unsigned column) const override { return column == 0 ? "wxDataViewIconText" : "string"; }
  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
    const bool known = m_list != nullptr && row < static_cast<unsigned>(m_list->GetItemCount());
    const wxString text = known ? wxString(m_list->GetItemText(static_cast<int>(row), static_cast<int>(column)))
                                : wxString();
    if (column != 0) {
      value = text;
      return;
    }
    wxBitmapBundle image;
    if (known) {
      const wxImageList* images = m_list->m_imageLists[kImageListSmall];
      const int index = m_list->GetItemImage(static_cast<int>(row));
      if (images != nullptr && index >= 0 && index < images->GetImageCount()) image = images->GetBitmap(index);
    }
    value << wxDataViewIconText(text, image);
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  ListCtrlBase_t* m_list;
};

}  // namespace impl

ListCtrlBase_t::ListCtrlBase_t() = default;

ListCtrlBase_t::ListCtrlBase_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size) {
  CreateList(parent, id, position, size);
}

ListCtrlBase_t::~ListCtrlBase_t() {
  if (m_model == nullptr) return;
  // The rows and this object's handlers go before the control does (which
  // still sends events while it goes): nothing may reach them after.
  m_model->Detach();
  Unbind(wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK, &ListCtrlBase_t::OnHeaderRightClick, this);
  Unbind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &ListCtrlBase_t::OnBodyContextMenu, this);
  Unbind(wxEVT_SET_FOCUS, &ListCtrlBase_t::OnSetFocusEvent, this);
  Unbind(wxEVT_KILL_FOCUS, &ListCtrlBase_t::OnKillFocusEvent, this);
  Unbind(wxEVT_DESTROY, &ListCtrlBase_t::OnDestroyEvent, this);
  DisconnectHeadingClicks();
}

void ListCtrlBase_t::CreateList(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style) {
  Create(parent, id, position, size, wxDV_MULTIPLE | style);
  m_model = new impl::ListModel_t(this, static_cast<unsigned>(GetItemCount()));
  AssociateModel(m_model);
  m_model->DecRef();  // the control keeps it
  Bind(wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK, &ListCtrlBase_t::OnHeaderRightClick, this);
  Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &ListCtrlBase_t::OnBodyContextMenu, this);
  Bind(wxEVT_SET_FOCUS, &ListCtrlBase_t::OnSetFocusEvent, this);
  Bind(wxEVT_KILL_FOCUS, &ListCtrlBase_t::OnKillFocusEvent, this);
  Bind(wxEVT_DESTROY, &ListCtrlBase_t::OnDestroyEvent, this);
}

// GTK tells of a click on a heading only when the heading is clickable, and
// wx makes only sortable headings clickable, which hands the sorting to the
// control's model. The list sorts its rows itself: its headings are made
// clickable and their "clicked" signal comes here. GTK is reached through
// the symbols wx brought into the process (its headers are not part of the
// build); without them headings are not clickable.
namespace {
struct GtkHeadingCalls_t : win::SignalCalls_t {
  void (*setClickable)(void* column, int clickable) = nullptr;
  // wx shows the sort arrow of sortable headings alone.
  void (*setSortIndicator)(void* column, int shown) = nullptr;
  int (*getSortIndicator)(void* column) = nullptr;
  void (*setSortOrder)(void* column, int descending) = nullptr;
  bool IsComplete() const { return setClickable != nullptr && connect != nullptr && disconnect != nullptr; }
};

const GtkHeadingCalls_t& GtkHeadingCalls() {
  static const GtkHeadingCalls_t calls = [] {
    GtkHeadingCalls_t c{win::FindLoadedSignalCalls()};
    c.setClickable = win::FindLoadedFunction<decltype(c.setClickable)>("gtk_tree_view_column_set_clickable");
    c.setSortIndicator =
        win::FindLoadedFunction<decltype(c.setSortIndicator)>("gtk_tree_view_column_set_sort_indicator");
    c.getSortIndicator =
        win::FindLoadedFunction<decltype(c.getSortIndicator)>("gtk_tree_view_column_get_sort_indicator");
    c.setSortOrder = win::FindLoadedFunction<decltype(c.setSortOrder)>("gtk_tree_view_column_set_sort_order");
    return c;
  }();
  return calls;
}
}  // namespace

void ListCtrlBase_t::OnGtkHeadingClicked(void* gtkColumn, void* list) {
  auto* self = static_cast<ListCtrlBase_t*>(list);
  for (std::size_t i = 0; i < self->m_columns.size(); ++i) {
    if (self->m_columns[i] != nullptr && self->m_columns[i]->GetGtkHandle() == gtkColumn) {
      self->OnColumnHeaderClick(static_cast<int>(i));
      return;
    }
  }
}

void ListCtrlBase_t::ConnectHeadingClick(wxDataViewColumn* column) {
  const GtkHeadingCalls_t& gtk = GtkHeadingCalls();
  if (!gtk.IsComplete()) return;
  void* handle = column->GetGtkHandle();
  gtk.setClickable(handle, 1);
  using Handler_t = void (*)(void*, void*);
  const Handler_t handler = &ListCtrlBase_t::OnGtkHeadingClicked;
  m_headingClicks.emplace_back(handle, gtk.connect(handle, "clicked", reinterpret_cast<void (*)()>(handler), this,
                                                    nullptr, 0));
}

void ListCtrlBase_t::DisconnectHeadingClicks() {
  const GtkHeadingCalls_t& gtk = GtkHeadingCalls();
  if (gtk.IsComplete()) {
    for (const auto& [handle, id] : m_headingClicks) gtk.disconnect(handle, id);
  }
  m_headingClicks.clear();
}

int GetDataViewHeadingWidth(const wxDataViewColumn& column, bool withSortArrow) {
  using Button_t = void* (*)(void* column);
  using PreferredWidth_t = void (*)(void* widget, int* minimum, int* natural);
  static const auto button = win::FindLoadedFunction<Button_t>("gtk_tree_view_column_get_button");
  static const auto preferred = win::FindLoadedFunction<PreferredWidth_t>("gtk_widget_get_preferred_width");
  if (button == nullptr || preferred == nullptr || column.GetGtkHandle() == nullptr) return 0;
  void* heading = button(column.GetGtkHandle());
  if (heading == nullptr) return 0;
  // A heading that shows its sort arrow only once its column is the sort
  // key is measured with the arrow, so that choosing it cuts nothing.
  const GtkHeadingCalls_t& gtk = GtkHeadingCalls();
  const bool arrowFor = withSortArrow && gtk.getSortIndicator != nullptr && gtk.setSortIndicator != nullptr &&
                        gtk.getSortIndicator(column.GetGtkHandle()) == 0;
  if (arrowFor) gtk.setSortIndicator(column.GetGtkHandle(), 1);
  int minimum = 0, natural = 0;
  preferred(heading, &minimum, &natural);
  if (arrowFor) gtk.setSortIndicator(column.GetGtkHandle(), 0);
  // A column shows one pixel less than the fixed width it is given.
  return natural > 0 ? natural + 1 : 0;
}

void SetDataViewSortArrow(const wxDataViewCtrl& list, int modelColumn, bool ascending) {
  const GtkHeadingCalls_t& gtk = GtkHeadingCalls();
  for (unsigned k = 0; k < list.GetColumnCount(); ++k) {
    wxDataViewColumn* c = list.GetColumn(k);
    const bool key = static_cast<int>(c->GetModelColumn()) == modelColumn;
    if (key) {
      c->SetSortOrder(ascending);
    } else if (c->IsSortKey()) {
      c->UnsetAsSortKey();
    }
    if (gtk.setSortIndicator == nullptr || gtk.setSortOrder == nullptr) continue;
    if (key) gtk.setSortOrder(c->GetGtkHandle(), ascending ? 0 : 1);
    gtk.setSortIndicator(c->GetGtkHandle(), key ? 1 : 0);
  }
}

void ListCtrlBase_t::SetSortIndicator(int column, bool ascending) {
  m_sortColumn = column;
  m_sortAscending = ascending;
  SetDataViewSortArrow(*this, column, ascending);
}

void ListCtrlBase_t::SetSortable(bool sortable) {
  if (sortable == m_sortable) return;
  m_sortable = sortable;
  const Header_t* header = GetHeader();
  if (header == nullptr || m_model == nullptr) return;
  for (int column = 0; column < header->GetColumnCount() && column < GetListColumnCount(); ++column)
    if (header->GetColumn(column).HasDefaultWidth()) WidenToHeading(column);
}

int ListCtrlBase_t::GetSortIndicator(int column) const {
  if (column != m_sortColumn || column < 0) return 0;
  return m_sortAscending ? 1 : 2;
}

void ListCtrlBase_t::OnSetFocusEvent(wxFocusEvent& event) {
  event.Skip();
  OnFocusGained();
}

void ListCtrlBase_t::OnKillFocusEvent(wxFocusEvent& event) {
  event.Skip();
  OnFocusLost();
}

void ListCtrlBase_t::OnDestroyEvent(wxWindowDestroyEvent& event) {
  event.Skip();
  if (event.GetEventObject() == this) OnDestroying();
}

void ListCtrlBase_t::Initialize(wxWindow* dialog, int controlId, Header_t* header, long extendedStyle, long style) {
  if (m_model == nullptr) {
    wxWindow* item = dialog != nullptr ? dialog->FindWindow(controlId) : nullptr;
    if (item == nullptr || item == dialog) throw ControlNotFound_t(__FILE__, __LINE__, controlId);
    CreateList(item->GetParent(), controlId, item->GetPosition(), item->GetSize(),
               (style & kListNoColumnHeader) != 0 ? wxDV_NO_HEADER : 0);
    MoveAfterInTabOrder(item);
    item->Destroy();
  }
  m_extendedStyle = extendedStyle;
  if (header != nullptr) BindHeader(header);
}

wxImageList* ListCtrlBase_t::SetImageList(wxImageList* list, int which) {
  glo::Assert(which >= kImageListNormal && which <= kImageListState, __FILE__, __LINE__);
  wxImageList* previous = m_imageLists[which];
  m_imageLists[which] = list;
  if (which == kImageListSmall && m_model != nullptr && GetItemCount() > 0) Refresh();
  return previous;
}

int ListCtrlBase_t::GetItemIndex(const wxDataViewItem& item) const {
  if (!item.IsOk() || m_model == nullptr) return -1;
  const unsigned row = m_model->GetRow(item);
  return row < static_cast<unsigned>(GetItemCount()) ? static_cast<int>(row) : -1;
}

wxDataViewItem ListCtrlBase_t::GetItemAt(int item) const {
  CheckItem(item, __FILE__, __LINE__);
  glo::Assert(m_model != nullptr, __FILE__, __LINE__);
  return m_model->GetItem(static_cast<unsigned>(item));
}

void ListCtrlBase_t::SelectAllItems() { SelectAll(); }
void ListCtrlBase_t::DeselectAllItems() { UnselectAll(); }

int ListCtrlBase_t::GetFocusedItem() const { return GetItemIndex(GetCurrentItem()); }
void ListCtrlBase_t::SetFocusedItem(int item) { SetCurrentItem(GetItemAt(item)); }
void ListCtrlBase_t::EnsureItemVisible(int item) { EnsureVisible(GetItemAt(item)); }

wxDataViewColumn* ListCtrlBase_t::Column(int column) const {
  glo::Assert(column >= 0 && column < static_cast<int>(m_columns.size()) &&
                  m_columns[static_cast<std::size_t>(column)] != nullptr,
              __FILE__, __LINE__);
  return m_columns[static_cast<std::size_t>(column)];
}

int ListCtrlBase_t::GetListColumnCount() const { return static_cast<int>(GetColumnCount()); }

void ListCtrlBase_t::AppendListColumn(int index, const std::wstring& heading, int format, int width,
                                      int minimumWidth) {
  glo::Assert(m_model != nullptr && index >= 0, __FILE__, __LINE__);
  if (static_cast<std::size_t>(index) >= m_columns.size()) {
    m_columns.resize(static_cast<std::size_t>(index) + 1, nullptr);
    m_widths.resize(m_columns.size(), 0);
  }
  glo::Assert(m_columns[static_cast<std::size_t>(index)] == nullptr, __FILE__, __LINE__);
  wxDataViewRenderer* renderer = nullptr;
  if (index == 0) {
    renderer = new wxDataViewIconTextRenderer();
  } else {
    auto* text = new wxDataViewTextRenderer();
    text->EnableEllipsize(wxELLIPSIZE_END);
    renderer = text;
  }
  int flags = wxDATAVIEW_COL_RESIZABLE;
  if ((m_extendedStyle & kListExHeaderDragDrop) != 0) flags |= wxDATAVIEW_COL_REORDERABLE;
  // Columns are made with a width of their own: one column sized by GTK
  // switches off its fixed row height for good, and it then measures every
  // row of a long list before it paints.
  const int initial = width == kWidthFitHeading ? MeasureText(heading) + kHeadingPadding
                                                : width > 0 ? width : kHiddenColumnWidth;
  auto* column = new wxDataViewColumn(wxString(heading), renderer, static_cast<unsigned>(index), initial,
                                      ToColumnAlignment(format), flags);
  if (minimumWidth > 0) column->SetMinWidth(minimumWidth);
  m_columns[static_cast<std::size_t>(index)] = column;
  wxDataViewCtrl::AppendColumn(column);
  ConnectHeadingClick(column);
  SetColumnWidth(index, width);
}

std::vector<int> ListCtrlBase_t::GetColumnOrder() const { return GetDataViewColumnOrder(*this); }

int ListCtrlBase_t::GetColumnWidth(int column) const {
  wxDataViewColumn* c = Column(column);
  if (c->IsHidden()) return 0;
  const int shown = c->GetWidth();
  return shown > 0 ? shown : m_widths[static_cast<std::size_t>(column)];
}

int ListCtrlBase_t::GetGivenColumnWidth(int column) const {
  const wxDataViewColumn* c = Column(column);
  return c->IsHidden() ? 0 : GetDataViewColumnAskedWidth(*c);
}

void ListCtrlBase_t::SetColumnWidth(int column, int width) {
  wxDataViewColumn* c = Column(column);
  if (width == kWidthFitHeading) width = MeasureHeadingWidth(column);
  if (width == kWidthFitContents) width = MeasureContentsWidth(column);
  if (width <= 0) {
    c->SetHidden(true);
    m_widths[static_cast<std::size_t>(column)] = 0;
    return;
  }
  c->SetWidth(width);
  c->SetHidden(false);
  m_widths[static_cast<std::size_t>(column)] = width;
}

void ListCtrlBase_t::WidenToHeading(int column) {
  const int shown = GetColumnWidth(column);
  if (shown <= 0 || Column(column)->GetTitle().empty()) return;
  const int heading = MeasureHeadingWidth(column);
  if (heading <= shown) return;
  SetColumnWidth(column, heading);
  if (Header_t* header = GetHeader(); header != nullptr && column < header->GetColumnCount())
    header->NoteFittedWidth(column, heading);
}

void ListCtrlBase_t::WidenColumnToContents(int column) {
  const int shown = GetColumnWidth(column);
  if (shown <= 0) return;
  const int contents = MeasureContentsWidth(column);
  if (contents <= shown) return;
  SetColumnWidth(column, contents);
  if (Header_t* header = GetHeader(); header != nullptr && column < header->GetColumnCount())
    header->NoteFittedWidth(column, contents);
}

void ListCtrlBase_t::WidenUnchangedColumnsToContents() {
  const Header_t* header = GetHeader();
  if (header == nullptr) return;
  for (int column = 0; column < header->GetColumnCount() && column < GetListColumnCount(); ++column) {
    if (!header->GetColumn(column).HasDefaultWidth()) continue;
    // A column the user dragged since the list set its width is the user's
    // now, though the header learns of it only when the list goes.
    if (GetDataViewColumnAskedWidth(*Column(column)) != m_widths[static_cast<std::size_t>(column)]) continue;
    WidenColumnToContents(column);
  }
}

int ListCtrlBase_t::MeasureText(const std::wstring& text) const {
  wxClientDC dc(const_cast<ListCtrlBase_t*>(this));
  dc.SetFont(GetFont());
  return dc.GetTextExtent(wxString(text)).GetWidth();
}

int ListCtrlBase_t::MeasureHeadingWidth(int column) const {
  const int gtk = GetDataViewHeadingWidth(*Column(column), m_sortable);
  return gtk > 0 ? gtk : MeasureText(Column(column)->GetTitle().ToStdWstring()) + kHeadingPadding;
}

int ListCtrlBase_t::MeasureContentsWidth(int column) const {
  const int rows = GetItemCount();
  if (rows == 0) return 0;
  const int counted = AreRowsMadeOnDemand() ? std::min(rows, kMeasuredRowsMadeOnDemand) : rows;
  std::vector<int> measured(static_cast<std::size_t>(counted));
  for (int i = 0; i < counted; ++i) measured[static_cast<std::size_t>(i)] = i;
  if (measured.size() > kMeasuredRows) {
    auto longer = [this, column](int a, int b) { return GetItemText(a, column).size() > GetItemText(b, column).size(); };
    std::nth_element(measured.begin(), measured.begin() + kMeasuredRows, measured.end(), longer);
    measured.resize(kMeasuredRows);
  }
  wxClientDC dc(const_cast<ListCtrlBase_t*>(this));
  dc.SetFont(GetFont());
  int widest = 0;
  // A column repeats its texts (a display mode, an empty cell): each is
  // measured once.
  std::unordered_set<std::wstring_view> seen;
  for (int row : measured) {
    const std::wstring& text = GetItemText(row, column);
    if (text.empty() || !seen.insert(text).second) continue;
    widest = std::max(widest, dc.GetTextExtent(wxString(text)).GetWidth());
  }
  int imageWidth = 0;
  const wxImageList* images = m_imageLists[kImageListSmall];
  if (column == 0 && images != nullptr && images->GetImageCount() > 0) {
    imageWidth = images->GetSize().GetWidth() + kImageGap;
  }
  return widest + imageWidth + kCellPadding;
}

std::vector<int> ListCtrlBase_t::GetSelectedItems() const {
  std::vector<int> rows;
  if (m_model == nullptr) return rows;
  wxDataViewItemArray items;
  GetSelections(items);
  rows.reserve(items.size());
  for (const wxDataViewItem& item : items) {
    const int row = GetItemIndex(item);
    if (row >= 0) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ListCtrlBase_t::SetItemSelected(int item, bool selected) {
  if (selected) {
    Select(GetItemAt(item));
  } else {
    Unselect(GetItemAt(item));
  }
}

void ListCtrlBase_t::SetRedraw(bool on) {
  if (on == !m_frozen) return;
  m_frozen = !on;
  if (on) {
    if (m_resetPending) SyncModelRows();
    Thaw();
  } else {
    Freeze();
  }
}

void ListCtrlBase_t::Refresh(bool eraseBackground, const wxRect* rect) {
  wxDataViewCtrl::Refresh(eraseBackground, rect);
  using QueueDraw_t = void (*)(void* widget);
  static const auto queueDraw = win::FindLoadedFunction<QueueDraw_t>("gtk_widget_queue_draw");
  if (queueDraw != nullptr && GtkGetTreeView() != nullptr) queueDraw(GtkGetTreeView());
}

void ListCtrlBase_t::OnItemsInserted(int first, int count) {
  if (m_model == nullptr) return;
  if (m_frozen) {
    // Rows added while the list does not draw are told in one reset when it
    // draws again: a list filled with a hundred thousand rows would
    // otherwise tell GTK of each.
    m_resetPending = true;
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Appending is what fills a list; GTK handles it without a search.
    if (first + i == GetItemCount() - count + i) {
      m_model->RowAppended();
    } else {
      m_model->RowInserted(static_cast<unsigned>(first + i));
    }
  }
}

void ListCtrlBase_t::OnItemDeleted(int item) {
  if (m_model == nullptr) return;
  if (m_frozen) {
    m_resetPending = true;
  } else if (!m_resetPending) {
    m_model->RowDeleted(static_cast<unsigned>(item));
  }
}

void ListCtrlBase_t::OnItemsCleared() {
  if (m_model != nullptr && m_frozen) {
    // Refilled before the list draws again (a rebuild): the control hears
    // only of the difference in rows when it does.
    UnselectAll();
    m_resetPending = true;
    return;
  }
  ResetModel();
}

void ListCtrlBase_t::SyncModelRows() {
  m_resetPending = false;
  if (m_model == nullptr) return;
  // The control knows rows by their place: only the rows it gains or loses
  // are told (GTK hears of each row of a reset), the rest is a repaint.
  const unsigned want = static_cast<unsigned>(GetItemCount());
  for (unsigned have = m_model->GetCount(); have > want; --have) m_model->RowDeleted(have - 1);
  for (unsigned have = m_model->GetCount(); have < want; ++have) m_model->RowAppended();
  Refresh();
}

void ListCtrlBase_t::ResetModel() {
  m_resetPending = false;
  if (m_model == nullptr) return;
  m_model->Reset(static_cast<unsigned>(GetItemCount()));
  // GTK forgets the headings' sort marks with its rows.
  if (m_sortColumn >= 0) SetSortIndicator(m_sortColumn, m_sortAscending);
}

void ListCtrlBase_t::OnItemsReordered(const std::vector<int>& /*order*/) {
  // Rows changed while the list does not draw are told when it draws again.
  if (m_model == nullptr || m_resetPending) return;
  // The control knows rows by their place only: with as many rows as it
  // has, new texts at the places are a repaint (a reset would tell GTK of
  // every row twice).
  if (m_model->GetCount() == static_cast<unsigned>(GetItemCount())) {
    Refresh();
    return;
  }
  ResetModel();
}

void ListCtrlBase_t::OnItemChanged(int) {
  // The control asks the rows for their texts whenever it paints, so a
  // changed row needs a repaint only. Telling GTK of every change costs far
  // more than filling the row (several texts a row, a list filled at once):
  // one repaint serves all changes made before the loop runs again.
  if (m_model == nullptr || m_repaintPending) return;
  m_repaintPending = true;
  CallAfter([this] {
    m_repaintPending = false;
    Refresh();
  });
}

int ListCtrlBase_t::TrackColumnMenu(wxMenu& menu, const wxPoint& point) {
  return GetPopupMenuSelectionFromUser(menu, point);
}

void ListCtrlBase_t::OnHeaderRightClick(wxDataViewEvent& event) {
  const wxPoint screen = wxGetMousePosition();
  wxDataViewColumn* clicked = event.GetDataViewColumn();
  const bool onColumn = clicked != nullptr && std::find(m_columns.begin(), m_columns.end(), clicked) != m_columns.end();
  if (!HasColumnMenu() || !onColumn) {
    PostContextMenuToParent(screen);
    return;
  }
  wxMenu menu;
  for (const ColumnMenuEntry_t& entry : GetColumnMenuEntries()) {
    menu.AppendCheckItem(entry.id, wxString(entry.text));
    menu.Check(entry.id, entry.checked);
    menu.Enable(entry.id, !entry.greyed);
  }
  const int chosen = TrackColumnMenu(menu, ScreenToClient(screen));
  if (chosen != wxID_NONE) OnColumnMenuChoice(chosen);
}

void ListCtrlBase_t::OnBodyContextMenu(wxDataViewEvent& event) {
  const wxPoint at = event.GetPosition();
  PostContextMenuToParent(at == wxDefaultPosition ? wxGetMousePosition() : ClientToScreen(at));
}

void ListCtrlBase_t::PostContextMenuToParent(const wxPoint& screenPoint) {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), screenPoint);
  menu.SetEventObject(this);
  wxPostEvent(parent->GetEventHandler(), menu);
}

}  // namespace afx
