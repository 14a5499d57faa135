#pragma once
// The maps database of a folder of loose map files (a map bundle, or a
// product's basemap or search-index folder).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mpl/MPL_MapsDatabase.h"

namespace mpl {

class MapsDatabaseBundle_t : public MapsDatabaseImpl_t {
 public:
  // Entries of the folder the listing takes at most; a bundle holds a few
  // files per map.
  static constexpr std::size_t kMaxListed = 1u << 20;

  // Lists the folder's files once (names as found; extensions compared in
  // upper case). A folder that does not exist raises fil::FileNotFound_t
  // with the path.
  explicit MapsDatabaseBundle_t(const std::wstring& folder);

  // Imports folder + name into a new file of the target directory.
  void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const override;
  // Never over an existing file; failures raise win::Error_t.
  void CopyFileToPath(const std::wstring& name, const std::wstring& path) const override;
  // Exactly as found.
  bool HasFile(const std::wstring& name) const override { return m_files.count(name) != 0; }
  std::vector<std::wstring> ListFiles() const override { return {m_files.begin(), m_files.end()}; }
  // The base names of the ".TRE" files, else of the ".KMP" files; none
  // raises MapException_t "No maps found in image.\nImage: " + folder.
  std::vector<std::wstring> ListMapFiles() const override;
  std::vector<std::wstring> ListSearchIndexes() const override { return NamesOf(L".MDR"); }
  std::vector<std::wstring> ListSortTables() const override { return NamesOf(L".SRT"); }
  glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const override;
  // The folder, ending with its separator.
  std::wstring GetName() const override { return m_folder; }
  bool HasFiles() const override { return !m_files.empty(); }
  bool UsesCombinedFile() const override { return m_combined; }

 private:
  std::vector<std::wstring> NamesOf(const std::wstring& extension) const;

  std::wstring m_folder;
  bool m_combined = false;
  std::set<std::wstring> m_files;
  std::map<std::wstring, std::vector<std::wstring>> m_extensions;  // ".TRE" -> base names in listing order
};

}  // namespace mpl
