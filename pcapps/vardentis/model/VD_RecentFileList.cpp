/*
 * Keeps a list of paths, newest first, and moves it to and from numbered registry values. Add and
 * Remove change the list in memory only, so Save has to follow for the registry to match.
 */
#include "VD_RecentFileList.h"

#include <algorithm>

#include "win/WIN_AppMetaData.h"
#include "win/WIN_RegKey.h"

namespace vd {

namespace {
std::wstring SlotName(std::size_t index) { return L"File" + std::to_wstring(index + 1); }
}  // namespace

win::RegKey_t GetRecentFileKey() {
  return win::RegKey_t(win::GetCurrentUserKey(),
                       L"Software\\KORVEX\\" + win::GetAppMetaData().GetProductName() + L"\\Recent File List");
}

void RecentFileList_t::Load(const win::RegKey_t& key) {
  m_files.clear();
  // Missing slots are skipped and the list closes up: File1 and File3 alone load as entries 0 and
  // 1.
  for (std::size_t i = 0; i < m_size; ++i) {
    const std::wstring name = SlotName(i);
    if (!key.HasValue(name)) continue;
    try {
      std::wstring file = key.GetStringValue(name);
      if (!file.empty() && std::find(m_files.begin(), m_files.end(), file) == m_files.end()) {
        m_files.push_back(std::move(file));
      }
    } catch (const win::RegException_t&) {
      // a damaged entry is dropped from the list
    }
  }
}

void RecentFileList_t::Save(const win::RegKey_t& key) const {
  win::RegBatch_t batch(key);
  // Runs over all m_size slots, not just the entries: with two files and a size of four, File3 and
  // File4 are deleted. Otherwise a removed path would come back at the next Load.
  for (std::size_t i = 0; i < m_size; ++i) {
    const std::wstring name = SlotName(i);
    if (i < m_files.size()) {
      key.SetStringValue(name, m_files[i]);
    } else if (key.HasValue(name)) {
      key.DeleteValue(name);
    }
  }
}

void RecentFileList_t::Add(const std::wstring& path) {
  if (path.empty() || m_size == 0) return;
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  m_files.insert(m_files.begin(), path);
  if (m_files.size() > m_size) m_files.resize(m_size);
}

void RecentFileList_t::Remove(std::size_t index) {
  if (index < m_files.size()) m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}

// Index 0 with the path "A&B" gives "&1 A&&B".
std::wstring GetRecentFileMenuText(std::size_t index, const std::wstring& path) {
  std::wstring text = L"&" + std::to_wstring(index + 1) + L" ";
  for (wchar_t c : path) {
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

}  // namespace vd
