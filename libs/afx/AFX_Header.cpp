#include "afx/AFX_Header.h"

#include "afx/AFX_ListView.h"
#include "glo/GLO_Exception.h"

namespace afx {

namespace {

// Wider than any screen; a stored width beyond it (or below the fit codes)
// is not a layout anybody left, so the column takes its default.
constexpr int kMaxStoredColumnWidth = 16384;

// A stored "Autosize" byte other than 0 or 1 goes, so that the value object
// made next writes the column's default.
const win::RegKey_t& DropBadAutosizeByte(const win::RegKey_t& key) {
  try {
    std::uint8_t byte = 0;
    key.GetValue(L"Autosize", win::kRegBinary, &byte, 1);
    if (byte > 1) key.DeleteValue(L"Autosize");
  } catch (const win::RegException_t&) {
    // missing or of another form: the value object handles it
  }
  return key;
}

}  // namespace

Header_t::ColumnSettings_t::ColumnSettings_t(const win::RegKey_t& columnKey, const std::wstring& text, int fmt,
                                             int pos, int w, bool fit, int minimum)
    : key(columnKey),
      format(key, L"Format", fmt),
      heading(text),
      position(key, L"Position", pos),
      width(key, L"Width", w),
      autosize(DropBadAutosizeByte(key), L"Autosize", fit),
      minimumWidth(minimum) {
  const int stored = width.Get();
  if (stored < kWidthFitHeading || stored > kMaxStoredColumnWidth) width.ResetToDefault();
}

Header_t::Header_t(const win::RegKey_t& parentKey, const std::wstring& subKeyName, int columnCount)
    : m_key(parentKey, subKeyName), m_columnCount(columnCount) {
  glo::Assert(columnCount >= 0, __FILE__, __LINE__);
  const std::uint32_t stored = m_key.GetSubKeyCount();
  if (stored != static_cast<std::uint32_t>(columnCount)) {
    // Every sub-key goes, also ones not named by an index, which would
    // otherwise keep the count wrong and reset the layout at every start.
    for (std::uint32_t i = stored; i > 0; --i) m_key.DeleteKeyTree(i - 1);
  }
  m_columns.reserve(static_cast<std::size_t>(columnCount));
}

Header_t::~Header_t() {
  for (auto& column : m_columns) {
    try {
      win::RegBatch_t batch(column->key);
      column->position.Store();
      column->width.Store();
      column->format.Store();
      column->autosize.Store();
    } catch (...) {
      // the layout is a convenience; losing it must not end the program
    }
  }
}

void Header_t::Add(int index, int position, const std::wstring& heading, int format, int width, bool autosize,
                   int minimumWidth) {
  glo::Assert(index == GetColumnCount(), __FILE__, __LINE__);
  glo::Assert(index < m_columnCount, __FILE__, __LINE__);
  const win::RegKey_t columnKey(m_key, std::to_wstring(index));
  m_columns.push_back(
      std::make_unique<ColumnSettings_t>(columnKey, heading, format, position, width, autosize, minimumWidth));
}

void Header_t::AddColumn(int index, int position, const std::wstring& heading, int format, int width,
                         int minimumWidth) {
  Add(index, position, heading, format, width, false, minimumWidth);
}

void Header_t::AddAutosizeColumn(int index, int position, const std::wstring& heading, int format,
                                 int minimumWidth) {
  Add(index, position, heading, format, kWidthFitHeading, true, minimumWidth);
}

const Header_t::ColumnSettings_t& Header_t::GetColumn(int index) const {
  glo::Assert(index >= 0 && index < GetColumnCount(), __FILE__, __LINE__);
  return *m_columns[static_cast<std::size_t>(index)];
}

Header_t::ColumnSettings_t& Header_t::Column(int index) {
  glo::Assert(index >= 0 && index < GetColumnCount(), __FILE__, __LINE__);
  return *m_columns[static_cast<std::size_t>(index)];
}

void Header_t::ClearAutosize(int index) { Column(index).autosize.SetCache(false); }

void Header_t::ApplyLayout(ColumnHostIntf_t& list) {
  const int n = GetColumnCount();
  // A list may show only the first columns of its set (the found places
  // without a reference position show no Distance and Bearing).
  glo::Assert(n <= m_columnCount, __FILE__, __LINE__);
  glo::Assert(list.GetListColumnCount() == 0, __FILE__, __LINE__);
  // A stored place outside 0..n-1, or two columns at one place, would leave
  // holes in the order: such a layout is dropped for the default one.
  std::vector<int> order(static_cast<std::size_t>(n), -1);
  bool permutation = true;
  for (int i = 0; i < n && permutation; ++i) {
    const int place = GetColumn(i).position.Get();
    if (place < 0 || place >= n || order[static_cast<std::size_t>(place)] != -1) {
      permutation = false;
    } else {
      order[static_cast<std::size_t>(place)] = i;
    }
  }
  if (!permutation) {
    std::fill(order.begin(), order.end(), -1);
    for (int i = 0; i < n; ++i) {
      ColumnSettings_t& column = Column(i);
      column.position.ResetToDefault();
      const int place = column.position.Get();
      // The defaults are the program's own: they must be a permutation.
      glo::Assert(place >= 0 && place < n && order[static_cast<std::size_t>(place)] == -1, __FILE__, __LINE__);
      order[static_cast<std::size_t>(place)] = i;
    }
  }
  for (int place = 0; place < n; ++place) {
    const ColumnSettings_t& column = GetColumn(order[static_cast<std::size_t>(place)]);
    const int index = order[static_cast<std::size_t>(place)];
    list.AppendListColumn(index, column.heading, column.format.Get(), column.width.Get(), column.minimumWidth);
    // The program's own widths were for a smaller font: one the user has
    // not changed is widened to show its heading whole. A width the user
    // left stands.
    if (column.HasDefaultWidth() && column.width.Get() > 0) list.WidenToHeading(index);
  }
  glo::Assert(list.GetListColumnCount() == n, __FILE__, __LINE__);
}

void Header_t::ReadLayout(const ColumnHostIntf_t& list) {
  const int n = GetColumnCount();
  glo::Assert(list.GetListColumnCount() == n, __FILE__, __LINE__);
  const std::vector<int> order = list.GetColumnOrder();
  glo::Assert(static_cast<int>(order.size()) == n, __FILE__, __LINE__);
  for (int place = 0; place < n; ++place) Column(order[static_cast<std::size_t>(place)]).position.SetCache(place);
  for (int i = 0; i < n; ++i) {
    ColumnSettings_t& column = Column(i);
    const int shown = list.GetGivenColumnWidth(i);
    if (column.HasDefaultWidth() && column.fittedWidth > 0 && shown == column.fittedWidth) continue;
    column.width.SetCache(shown);
  }
}

void Header_t::NoteFittedWidth(int index, int width) {
  ColumnSettings_t& column = Column(index);
  if (column.HasDefaultWidth()) column.fittedWidth = width;
}

}  // namespace afx
