#pragma once
// The language pack: a zip file that holds only data.
//
// Layout (entry names are case-sensitive; other entries are ignored):
//   version.txt   UTF-8 text. The first line that is neither empty nor a
//                 "#" comment is the four-part version "6.16.3.0" (each part
//                 0..65535). Every further line is a version string,
//                 "Name<TAB>value". Exactly one of them is "Translation", whose
//                 value is eight hexadecimal digits: language identifier, then
//                 code page (for example "040904b0").
//   strings.txt   the string table, in the format of resources/strings/en.txt:
//                 UTF-8, "id<TAB>text" per line with C escapes, "#" comments.
//   dialogs/NAME.xrc  one dialog template (wxWidgets XRC) per entry.
//   images/NAME.png   one picture (bitmap or icon) per entry, NAME its id.
//
// Reading is bounded: entry count, entry sizes and the total are capped, the
// declared sizes are checked against what inflates, CRCs are checked and
// encrypted entries are refused. Any fault throws win::FileError_t with the
// pack's path and kErrorInvalidData.

#include <cstdint>
#include <map>
#include <string>

#include "win/WIN_FileMetaData.h"

namespace win::impl {

struct LanguagePack_t {
  VersionNumbers_t version;
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  std::map<std::wstring, std::wstring> versionStrings;
  std::map<unsigned, std::wstring> strings;
  std::map<std::string, std::string> dialogs;  // NAME -> XRC bytes
  std::map<std::string, std::string> images;   // NAME -> PNG bytes
};

constexpr std::size_t kMaxPackEntries = 4096;
constexpr std::size_t kMaxVersionBytes = 64 * 1024;
constexpr std::size_t kMaxStringTableBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxDialogBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxPackBytes = 64 * 1024 * 1024;

// With versionOnly, strings.txt, the dialogs and the images are not read.
LanguagePack_t ReadLanguagePack(const std::wstring& path, bool versionOnly);

// Parses a string table text; a malformed line, a bad escape or a duplicate
// id throws win::FileError_t naming path.
std::map<unsigned, std::wstring> ParseStringTable(const std::string& utf8, const std::wstring& path);

}  // namespace win::impl
