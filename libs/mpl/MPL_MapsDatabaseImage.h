#pragma once
// The maps database of an image container: the files of partition 0, in
// directory order, holding the subfiles of one or many maps.

#include <optional>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapsDatabase.h"

namespace mpl {

namespace impl {
// Partition 0 of the disk: a null disk is a failed check, a disk without
// partitions is damaged (dsk::BadStream_t).
dsk::Partition_t& FirstPartition(const glo::SmartPtr_t<dsk::Disk_t>& disk);
// A file of the partition opened for reading; it holds a reference to the
// disk.
glo::SmartPtr_t<fil::FileIntf_t> OpenContainerFile(dsk::Disk_t& disk, dsk::Partition_t& partition,
                                                   const std::wstring& name);
// "No maps found in image.\nImage: " + image + "\n".
MapException_t NoMapsFound(const char* sourceFile, unsigned line, const std::wstring& image);
// The maps of a database that lists its files by extension: those of the
// ".TRE" files, else those of the ".KMP" files; none raises NoMapsFound.
std::vector<std::wstring> TreOrKmpMaps(std::vector<std::wstring> tre, std::vector<std::wstring> kmp,
                                       const std::wstring& image);
}  // namespace impl

class MapsDatabaseImage_t : public MapsDatabaseImpl_t {
 public:
  // A null disk is a failed check; a disk without partitions is damaged
  // (dsk::BadStream_t).
  explicit MapsDatabaseImage_t(const glo::SmartPtr_t<dsk::Disk_t>& disk);

  // A name that is not in the image raises fil::FileNotFound_t: a copy that
  // silently did nothing would let a map set go out incomplete.
  void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const override;
  void CopyFileToPath(const std::wstring& name, const std::wstring& path) const override;
  // The container's lookup, which ignores ASCII case.
  bool HasFile(const std::wstring& name) const override;
  // Every file in directory order, without the directory's own entry.
  std::vector<std::wstring> ListFiles() const override;
  // The names before the first "." of the files holding ".TRE" or ".KMP";
  // none raises MapException_t "No maps found in image.\nImage: " + name.
  std::vector<std::wstring> ListMapFiles() const override;
  std::vector<std::wstring> ListSearchIndexes() const override;
  std::vector<std::wstring> ListSortTables() const override;
  glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const override;
  std::wstring GetName() const override { return m_disk->GetMediaName(); }
  bool HasFiles() const override { return true; }
  bool UsesCombinedFile() const override;
  // The medium must be a file medium (else a failed check).
  void SetPromptText(const std::wstring& text) const override;

  const glo::SmartPtr_t<dsk::Disk_t>& GetDisk() const { return m_disk; }

 private:
  // The stored name of the file called exactly so; fil::FileNotFound_t when
  // there is none.
  std::wstring FindExactly(const std::wstring& name) const;
  std::vector<std::wstring> NamesHolding(const std::wstring& extension) const;

  glo::SmartPtr_t<dsk::Disk_t> m_disk;
  dsk::Partition_t* m_partition;
  mutable std::optional<bool> m_combined;
};

}  // namespace mpl
