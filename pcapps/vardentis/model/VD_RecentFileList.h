#pragma once
// The recent-file list of the File menu, kept in the framework's profile:
// "File1" to "File<n>" under the key "Recent File List" of the product
// below HKEY_CURRENT_USER, Software, KORVEX.

#include <cstddef>
#include <string>
#include <vector>

#include "win/WIN_RegKey.h"

namespace vd {

class RecentFileList_t {
 public:
  explicit RecentFileList_t(std::size_t size) : m_size(size) {}

  // The profile's entries; empty and damaged ones are left out.
  void Load(const win::RegKey_t& key);
  // Writes the entries and deletes the slots beyond them.
  void Save(const win::RegKey_t& key) const;

  // Puts the path first; the same path further down goes, and the list
  // keeps its size by dropping the last entry. Paths compare exactly (file
  // names differ by case on this system).
  void Add(const std::wstring& path);
  // An entry that is out of range is ignored.
  void Remove(std::size_t index);

  const std::vector<std::wstring>& GetFiles() const { return m_files; }
  std::size_t GetSize() const { return m_size; }

 private:
  std::size_t m_size;
  std::vector<std::wstring> m_files;
};

// The profile key of the list.
win::RegKey_t GetRecentFileKey();

// The menu text of entry index (from 0): "&1 " and the path, with every
// "&" of the path doubled so it shows as written.
std::wstring GetRecentFileMenuText(std::size_t index, const std::wstring& path);

}  // namespace vd
