#pragma once
// The headers this program writes, the names of the format versions the
// user chooses between, and the version check of opening a document.

#include <cstdint>
#include <string>

#include "doc/DOC_Info.h"

namespace vdb {

// Format versions that change the records (see the record writers).
inline constexpr std::uint16_t kFormatVersionVdt = 105;
inline constexpr std::uint16_t kFormatVersion2 = 108;
inline constexpr std::uint16_t kFormatVersionCurrent = 109;
inline constexpr std::uint16_t kFormatVersionClipboard = 125;
// 'K' records (KML overlays) exist from this format version on.
inline constexpr std::uint16_t kFormatVersionOverlays = 120;
// Data versions: 100 has no application name; 100 and 101 pad absent
// optional values; 102 does neither.
inline constexpr std::uint16_t kDataVersionVdt = 100;
inline constexpr std::uint16_t kDataVersionCurrent = 102;

// The program's own headers; all carry the magic, build and name of the
// current one. Built on first use.
// Save, Save As "3", clipboard: format 109, data 102.
const doc::Info_t& GetCurrentDocInfo();
// Save As "2", clipboard: format 108, data 102.
const doc::Info_t& GetVersion2DocInfo();
// Save As ".vdt": format 105, data 100 (the name is held but not written).
const doc::Info_t& GetVdtDocInfo();
// The first clipboard entry: format 125, data 102.
const doc::Info_t& GetClipboardDocInfo();

// "1", "2" or "3" for format versions 107, 108 and 109. A header without the
// current magic fails the check VDB_DocInfo line 127, any other version the
// check VDB_DocInfo line 142.
std::wstring GetFormatVersionName(const doc::Info_t& info);
// String 7508 with the current format version's name.
std::wstring GetNewerVersionMessage();

// True when the file starts with the current magic; false when it cannot
// be opened or is shorter than four bytes.
bool IsVdbStream(const std::wstring& path);

enum class DocVersion_t {
  kCurrent,
  // Data version below 102 or format version below 109: read and converted.
  kOlder,
  // Otherwise a data or format version above the current one.
  kNewer,
};
// Compares the versions of a header with the current header's. A file
// whose data version is 101 but whose format version is 110 is older.
DocVersion_t ClassifyDocVersion(const doc::Info_t& info);
// The check of opening a document file: a magic other than the current one
// raises BadStream_t, a newer version NewerVersion_t with the message of
// GetNewerVersionMessage. Returns true when the document is older and is
// converted as it is read.
bool CheckDocumentVersion(const doc::Info_t& info);

}  // namespace vdb
