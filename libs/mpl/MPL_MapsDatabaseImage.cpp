/*
 * Answers questions about an image container by walking the directory of partition 0 on each
 * listing call, so only the combined-file flag is remembered between calls. Map names are derived
 * from entry names by cutting at the first dot. Copying resolves the name first and then streams
 * the file to another image or to a path. The helpers in impl do not depend on the class, and the
 * card database uses them too.
 */
#include "mpl/MPL_MapsDatabaseImage.h"

#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FileMedia.h"

namespace mpl {

namespace {

// The text before the first "." of a name that holds the extension, or
// empty when it holds none.
std::wstring MapNameOfImageEntry(const std::wstring& name, const std::wstring& extension) {
  // The extension may stand anywhere in the name and its case counts. "ABC.TRE" gives "ABC" and
  // "A.B.TRE" gives "A"; a bare ".TRE" gives an empty text, which callers treat like no match.
  if (name.find(extension) == std::wstring::npos) return {};
  return name.substr(0, name.find(L'.'));
}

}  // namespace

namespace impl {

dsk::Partition_t& FirstPartition(const glo::SmartPtr_t<dsk::Disk_t>& disk) {
  // Constructors call this from their initializer lists, so a database object never exists with a
  // null disk or without a partition. The null check has to come first because the next line
  // already uses the disk.
  if (!disk) throw glo::Assert_t(__FILE__, __LINE__);
  if (disk->GetPartitionCount() == 0) throw dsk::BadStream_t(__FILE__, __LINE__, disk->GetMediaName());
  return disk->GetPartition(0);
}

glo::SmartPtr_t<fil::FileIntf_t> OpenContainerFile(dsk::Disk_t& disk, dsk::Partition_t& partition,
                                                   const std::wstring& name) {
  glo::SmartPtr_t<dsk::File_t> file(new dsk::File_t(name, partition.GetDirectory(), dsk::File_t::kRead, disk));
  file->Open();
  // The result is built from the raw pointer while the first smart pointer still holds the file,
  // which relies on the reference count living in the object itself.
  return glo::SmartPtr_t<fil::FileIntf_t>(file.Get());
}

MapException_t NoMapsFound(const char* sourceFile, unsigned line, const std::wstring& image) {
  return MapException_t(sourceFile, line, L"No maps found in image.\nImage: " + image + L"\n");
}

std::vector<std::wstring> TreOrKmpMaps(std::vector<std::wstring> tre, std::vector<std::wstring> kmp,
                                       const std::wstring& image) {
  // The lists are not merged, so a map that has both kinds of file is not named twice.
  if (!tre.empty()) return tre;
  if (!kmp.empty()) return kmp;
  throw NoMapsFound(__FILE__, __LINE__, image);
}

}  // namespace impl

MapsDatabaseImage_t::MapsDatabaseImage_t(const glo::SmartPtr_t<dsk::Disk_t>& disk)
    : m_disk(disk), m_partition(&impl::FirstPartition(disk)) {}

// The comparison is case-sensitive, unlike HasFile: for a stored "ABC.TRE", HasFile accepts
// "abc.tre" but a copy under that name raises.
std::wstring MapsDatabaseImage_t::FindExactly(const std::wstring& name) const {
  for (const dsk::DirectoryImpl_t::Entry_t& e : m_partition->GetDirectory())
    if (!e.isDirectory && e.name == name) return e.name;
  throw fil::FileNotFound_t(__FILE__, __LINE__, name);
}

void MapsDatabaseImage_t::CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const {
  dsk::File_t source(FindExactly(name), m_partition->GetDirectory(), dsk::File_t::kRead, *m_disk);
  source.Open();
  // The target file is created only after the source was found and opened, so a missing name
  // leaves the target directory untouched.
  dsk::File_t copy(name, target, dsk::File_t::kWrite, target.GetPartition().GetDisk());
  copy.Open();
  dsk::CopyFile(source, copy);
  copy.Close();
  source.Close();
}

void MapsDatabaseImage_t::CopyFileToPath(const std::wstring& name, const std::wstring& path) const {
  dsk::File_t source(FindExactly(name), m_partition->GetDirectory(), dsk::File_t::kRead, *m_disk);
  source.Open();
  dsk::ExtractFile(source, path);
  source.Close();
}

bool MapsDatabaseImage_t::HasFile(const std::wstring& name) const { return m_partition->GetDirectory().Contains(name); }

std::vector<std::wstring> MapsDatabaseImage_t::ListFiles() const {
  std::vector<std::wstring> names;
  for (const dsk::DirectoryImpl_t::Entry_t& e : m_partition->GetDirectory())
    if (!e.isDirectory) names.push_back(e.name);
  return names;
}

std::vector<std::wstring> MapsDatabaseImage_t::ListMapFiles() const {
  std::vector<std::wstring> names;
  for (const dsk::DirectoryImpl_t::Entry_t& e : m_partition->GetDirectory()) {
    if (e.isDirectory) continue;
    std::wstring map;
    // ".KMP" is tested first, so a name holding both extensions counts as a combined file. Each
    // matching entry adds its own name and duplicates stay: "ABC.TRE" and "ABC.KMP" list "ABC"
    // twice.
    if (e.name.find(L".KMP") != std::wstring::npos) {
      m_combined = true;
      map = MapNameOfImageEntry(e.name, L".KMP");
    } else if (e.name.find(L".TRE") != std::wstring::npos) {
      m_combined = false;
      map = MapNameOfImageEntry(e.name, L".TRE");
    }
    if (!map.empty()) names.push_back(map);
  }
  if (names.empty()) throw impl::NoMapsFound(__FILE__, __LINE__, GetName());
  return names;
}

// No match gives an empty list, not an exception as in ListMapFiles, since an image may have maps
// but no search index or sort table.
std::vector<std::wstring> MapsDatabaseImage_t::NamesHolding(const std::wstring& extension) const {
  std::vector<std::wstring> names;
  for (const dsk::DirectoryImpl_t::Entry_t& e : m_partition->GetDirectory()) {
    if (e.isDirectory) continue;
    std::wstring map = MapNameOfImageEntry(e.name, extension);
    if (!map.empty()) names.push_back(std::move(map));
  }
  return names;
}

std::vector<std::wstring> MapsDatabaseImage_t::ListSearchIndexes() const { return NamesHolding(L".MDR"); }
std::vector<std::wstring> MapsDatabaseImage_t::ListSortTables() const { return NamesHolding(L".SRT"); }

glo::SmartPtr_t<fil::FileIntf_t> MapsDatabaseImage_t::OpenFile(const std::wstring& name) const {
  return impl::OpenContainerFile(*m_disk, *m_partition, name);
}

bool MapsDatabaseImage_t::UsesCombinedFile() const {
  // This tests whether an answer is stored, not whether it is false; a stored false is returned
  // without another directory walk. ListMapFiles may already have stored one.
  if (!m_combined) m_combined = !NamesHolding(L".KMP").empty();
  return *m_combined;
}

void MapsDatabaseImage_t::SetPromptText(const std::wstring& text) const {
  // The pointer form of the cast yields null for another kind of medium instead of throwing
  // std::bad_cast, so the check below can report it.
  auto* media = dynamic_cast<FileMedia_t*>(&m_disk->GetMedia());
  if (media == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  media->SetPromptText(text);
}

}  // namespace mpl
