#pragma once
// A maps database over files in memory (mapkit's maps), counting the files
// it has open; a file can be given a fault that its reads raise.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "mapkit/MapKit.h"
#include "mpl/MPL_MapsDatabase.h"

namespace mapsdb {

class MemoryMapsDatabase_t : public mpl::MapsDatabaseImpl_t {
 public:
  explicit MemoryMapsDatabase_t(const std::wstring& name = L"memory") : m_name(name) {}

  void Put(const std::string& name, std::string bytes);
  // Every subfile of the map, separately.
  void PutMap(const mapkit::Map& map);
  // Reads of that file call the fault first (which throws).
  void SetReadFault(const std::string& name, std::function<void()> fault);

  int GetOpenCount() const { return *m_open; }
  int GetOpensSoFar() const { return *m_opens; }

  void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const override;
  void CopyFileToPath(const std::wstring& name, const std::wstring& path) const override;
  bool HasFile(const std::wstring& name) const override;
  std::vector<std::wstring> ListFiles() const override;
  std::vector<std::wstring> ListMapFiles() const override;
  std::vector<std::wstring> ListSearchIndexes() const override;
  std::vector<std::wstring> ListSortTables() const override;
  glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const override;
  std::wstring GetName() const override { return m_name; }
  bool HasFiles() const override { return !m_files.empty(); }
  bool UsesCombinedFile() const override;

 private:
  std::vector<std::wstring> NamesWith(const std::wstring& extension) const;
  std::wstring m_name;
  std::map<std::wstring, std::shared_ptr<const std::string>> m_files;
  std::map<std::wstring, std::function<void()>> m_faults;
  std::shared_ptr<int> m_open = std::make_shared<int>(0);
  std::shared_ptr<int> m_opens = std::make_shared<int>(0);
};

}  // namespace mapsdb
