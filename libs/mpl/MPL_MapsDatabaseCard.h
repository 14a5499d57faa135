#pragma once
// The maps database of one map inside the image of a data card: the card
// holds many maps, this database sees only the files of one map name.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_MapsDatabase.h"

namespace mpl {

class MapsDatabaseCard_t : public MapsDatabaseImpl_t {
 public:
  // The files whose upper-cased name (user's locale) before its last "."
  // is the map name exactly, so the name is given in upper case. A null
  // disk is a failed check; a disk without partitions is damaged
  // (dsk::BadStream_t). The files are listed once, here.
  MapsDatabaseCard_t(const glo::SmartPtr_t<dsk::Disk_t>& disk, const std::wstring& mapName);

  // Copying out of a card is not supported: a failed check.
  void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const override;
  void CopyFileToPath(const std::wstring& name, const std::wstring& path) const override;
  // Exactly as stored.
  bool HasFile(const std::wstring& name) const override { return m_files.count(name) != 0; }
  // In ascending order.
  std::vector<std::wstring> ListFiles() const override { return {m_files.begin(), m_files.end()}; }
  // The map's name when it has a ".TRE" or ".KMP" file; else
  // MapException_t "No maps found in image.\nImage: " + name.
  std::vector<std::wstring> ListMapFiles() const override;
  std::vector<std::wstring> ListSearchIndexes() const override { return NameOf(L".MDR"); }
  std::vector<std::wstring> ListSortTables() const override { return NameOf(L".SRT"); }
  glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const override;
  std::wstring GetName() const override { return m_disk->GetMediaName(); }
  bool HasFiles() const override { return !m_files.empty(); }
  bool UsesCombinedFile() const override { return m_combined; }

 private:
  std::vector<std::wstring> NameOf(const std::wstring& extension) const;

  glo::SmartPtr_t<dsk::Disk_t> m_disk;
  dsk::Partition_t* m_partition;
  bool m_combined = false;
  std::set<std::wstring> m_files;
  std::map<std::wstring, std::wstring> m_extensions;  // ".TRE" -> map name
};

}  // namespace mpl
