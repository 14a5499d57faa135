/*
 * Builds the program's document headers and judges other headers and files against them. The
 * current header comes from the application's metadata; the other three copy it and change only
 * the versions, so one magic serves them all. Opening a document goes through
 * CheckDocumentVersion, which tests the magic, then lets ClassifyDocVersion decide between
 * converting, refusing and plain reading.
 */
#include "vdb/records/VDB_DocInfo.h"

#include "fil/FIL_File.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_DocErrors.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
doc::Info_t WithVersions(const doc::Info_t& base, std::uint16_t formatVersion, std::uint16_t dataVersion) {
  doc::Info_t info = base;
  info.formatVersion = formatVersion;
  info.dataVersion = dataVersion;
  return info;
}
}  // namespace

const doc::Info_t& GetCurrentDocInfo() {
  static const doc::Info_t info = [] {
    const win::AppMetaData_t& meta = win::GetAppMetaData();
    doc::AppBuildInfo_t build;
    // Major and minor share one decimal number: 3 and 7 give 307. A minor of 100 or more would run
    // into the major's digits.
    build.version = static_cast<std::uint16_t>(meta.GetVersion().major * 100 + meta.GetVersion().minor);
    build.builder = meta.GetBuildAccount();
    build.date = meta.GetBuildDateText();
    build.time = meta.GetBuildTimeText();
    return doc::Info_t(doc::Info_t::kMagic, kFormatVersionCurrent, build, doc::AppName_t{meta.GetProductName()},
                       kDataVersionCurrent);
  }();
  return info;
}

const doc::Info_t& GetVersion2DocInfo() {
  static const doc::Info_t info = WithVersions(GetCurrentDocInfo(), kFormatVersion2, kDataVersionCurrent);
  return info;
}

const doc::Info_t& GetVdtDocInfo() {
  static const doc::Info_t info = WithVersions(GetCurrentDocInfo(), kFormatVersionVdt, kDataVersionVdt);
  return info;
}

const doc::Info_t& GetClipboardDocInfo() {
  static const doc::Info_t info = WithVersions(GetCurrentDocInfo(), kFormatVersionClipboard, kDataVersionCurrent);
  return info;
}

std::wstring GetFormatVersionName(const doc::Info_t& info) {
  if (info.magic != GetCurrentDocInfo().magic) throw glo::Assert_t("VDB_DocInfo", 127);
  switch (info.formatVersion) {
    case 107:
      return L"1";
    case 108:
      return L"2";
    case 109:
      return L"3";
    default:
      throw glo::Assert_t("VDB_DocInfo", 142);
  }
}

// The name is that of the current header, format 109, so the message speaks of version "3"
// whatever document was refused.
std::wstring GetNewerVersionMessage() {
  return win::ResourceString_t(7508, __FILE__, __LINE__).Format(GetFormatVersionName(GetCurrentDocInfo()), __FILE__,
                                                                __LINE__);
}

bool IsVdbStream(const std::wstring& path) {
  // Through the file layer: a FIFO or device named like a document must not
  // block or be read from.
  unsigned char bytes[4];
  try {
    fil::File_t file(path, 0, 0);
    if (file.Read(bytes, sizeof bytes) != sizeof bytes) return false;
  } catch (const glo::Exception_t&) {
    return false;
  }
  // Put together low byte first, whatever the machine's byte order: 01 02 03 04 gives 0x04030201.
  // The casts come before the shifts so that a high top byte does not land in a signed int's sign
  // bit.
  const std::uint32_t magic = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return magic == GetCurrentDocInfo().magic;
}

DocVersion_t ClassifyDocVersion(const doc::Info_t& info) {
  const doc::Info_t& current = GetCurrentDocInfo();
  // Tested before the newer case, so one lower version outweighs a higher other one. The clipboard
  // header, format 125 with data 102, has no lower one and counts as newer.
  if (info.dataVersion < current.dataVersion || info.formatVersion < current.formatVersion) return DocVersion_t::kOlder;
  if (info.dataVersion > current.dataVersion || info.formatVersion > current.formatVersion) return DocVersion_t::kNewer;
  return DocVersion_t::kCurrent;
}

bool CheckDocumentVersion(const doc::Info_t& info) {
  if (info.magic != GetCurrentDocInfo().magic) throw BadStream_t(__FILE__, __LINE__);
  switch (ClassifyDocVersion(info)) {
    case DocVersion_t::kOlder:
      return true;
    case DocVersion_t::kNewer:
      throw NewerVersion_t(__FILE__, __LINE__, GetNewerVersionMessage());
    case DocVersion_t::kCurrent:
      break;
  }
  return false;
}

}  // namespace vdb
