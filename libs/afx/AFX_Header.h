#pragma once
// The columns of a report list and their layout in the registry: heading,
// alignment, width, place in the display order, whether to fit the column to
// its contents once, and the narrowest width the user may drag it to. The
// layout a user leaves (moved, resized or hidden columns) is read back before
// the list goes and written when the header goes, so the next list made with
// the same key shows it again.
//
// Registry layout, under the owner's key: the header's sub-key ("Header",
// "ListHeader", ...); under it one sub-key per column named by its index in
// decimal; in each "Format", "Position" and "Width" (4 bytes, little-endian
// signed) and "Autosize" (1 byte, 0 or 1), all REG_BINARY.

#include <memory>
#include <string>
#include <vector>

#include "win/WIN_RegValue.h"

namespace afx {

class ColumnHostIntf_t;

// Column alignments (list-view column formats).
enum : int { kColumnLeft = 0, kColumnRight = 1, kColumnCenter = 2 };
// Widths with a meaning of their own: fit the heading, fit the contents.
enum : int { kWidthFitHeading = -2, kWidthFitContents = -1 };

class Header_t {
 public:
  // A registry value whose cache can change without a write: the layout a
  // user leaves is kept in the cache and written only when the header goes.
  template <class T>
  class CachedRegValue_t : public win::RegValue_t<T> {
   public:
    using win::RegValue_t<T>::RegValue_t;
    void SetCache(const T& value) { this->m_value = value; }
  };

  struct ColumnSettings_t {
    ColumnSettings_t(const win::RegKey_t& key, const std::wstring& heading, int format, int position, int width,
                     bool autosize, int minimumWidth);
    win::RegKey_t key;
    CachedRegValue_t<int> format;
    std::wstring heading;
    CachedRegValue_t<int> position;
    CachedRegValue_t<int> width;
    CachedRegValue_t<bool> autosize;
    int minimumWidth;
    // The width the list last fitted the column to while the user had not
    // changed it (to its heading or its contents); 0 when none.
    int fittedWidth = 0;
    // The program's own width, which the user has not changed.
    bool HasDefaultWidth() const { return width.GetDefault().IsSet() && width.Get() == width.GetDefault().Get(); }
  };

  // Opens or creates the columns key. When it holds another number of column
  // sub-keys than columnCount, they are all deleted, so that a changed column
  // set starts from the defaults.
  Header_t(const win::RegKey_t& parentKey, const std::wstring& subKeyName, int columnCount);
  // Writes every column's cached layout; failures are swallowed.
  ~Header_t();
  Header_t(const Header_t&) = delete;
  Header_t& operator=(const Header_t&) = delete;

  // Columns are added in index order (another index is a failed check). Each
  // value takes what is stored, else the default, and is written back at once.
  void AddColumn(int index, int position, const std::wstring& heading, int format, int width, int minimumWidth = 0);
  // The same, fitted to its contents on the first AutosizeColumns; its width
  // starts as the heading's.
  void AddAutosizeColumn(int index, int position, const std::wstring& heading, int format, int minimumWidth = 0);

  // Inserts the columns into the list in display order; a list column is
  // known by its index here whatever its place. Stored places that are not
  // one of each 0..n-1 are replaced by the defaults (written at once). The
  // columns added may be fewer than the set's count: a list that shows only
  // the first ones keeps the others' stored layout.
  void ApplyLayout(ColumnHostIntf_t& list);
  // Copies the list's display order and the widths its columns were given
  // (not the room a toolkit lends the last one) into the caches (nothing is
  // written here). A column the list still shows at the width it fitted it
  // to keeps the program's own width: the fit is made again at the next
  // start, and only a width the user gave is kept as the user's.
  void ReadLayout(const ColumnHostIntf_t& list);
  // The list fitted the column, whose width the user has not changed, to
  // that width.
  void NoteFittedWidth(int index, int width);

  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  const ColumnSettings_t& GetColumn(int index) const;
  // Whether the column still waits for its first fit; cleared once fitted.
  bool IsAutosizePending(int index) const { return GetColumn(index).autosize.Get(); }
  void ClearAutosize(int index);
  const win::RegKey_t& GetKey() const { return m_key; }

 private:
  void Add(int index, int position, const std::wstring& heading, int format, int width, bool autosize,
           int minimumWidth);
  ColumnSettings_t& Column(int index);

  win::RegKey_t m_key;
  int m_columnCount;
  std::vector<std::unique_ptr<ColumnSettings_t>> m_columns;
};

}  // namespace afx
