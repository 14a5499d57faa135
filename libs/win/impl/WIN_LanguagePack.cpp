/*
 * Turns a language pack zip into a LanguagePack_t, checking it as it goes. ReadLanguagePack walks
 * the zip directory once, gives each entry it wants a size cap and has ReadCurrentEntry inflate
 * it. The two text entries are then decoded and parsed line by line, while dialogs and images are
 * kept as raw bytes. Entries may come in any order, so required ones are looked for only after the
 * walk. Bad content ends in Fail, which throws, so no caller receives a half-filled pack.
 */
#include "win/impl/WIN_LanguagePack.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cwctype>
#include <memory>
#include <sys/stat.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"

namespace win::impl {
namespace {

// Because this never returns, callers go on using a value right after its check, without an else.
// The reason goes on a line of its own below the standard message.
[[noreturn]] void Fail(const std::wstring& path, const char* sourceFile, unsigned line, const std::wstring& why) {
  FileError_t e(sourceFile, line, path, kErrorInvalidData);
  e.AppendMessage(L"\n" + why);
  throw e;
}

// Lets a unique_ptr own the zip handle, so the many throws during the walk still close the
// archive.
struct ZipCloser_t {
  void operator()(void* zip) const { unzClose(zip); }
};

// Strict UTF-8: a pack with broken text is refused rather than shown garbled.
std::wstring DecodeUtf8(const std::string& bytes, const std::wstring& path, const wchar_t* entry) {
  try {
    return glo::ToWideString(bytes.data(), bytes.size(), glo::kCodePageUtf8, false);
  } catch (const glo::Exception_t&) {
    // Replaces the converter's exception with one that names the pack and the entry, so callers of
    // the parsers see a single error type for bad text.
    Fail(path, __FILE__, __LINE__, std::wstring(entry) + L": not UTF-8 text");
  }
}

std::wstring LinePrefix(const wchar_t* entry, std::size_t lineNo) {
  return std::wstring(entry) + L" line " + std::to_wstring(lineNo) + L": ";
}

// Splits text into lines (LF or CRLF); the callers bound their work by the
// entry size cap.
template <typename Fn>
void ForEachLine(const std::wstring& text, Fn fn) {
  // Line numbers start at 1 and count blank and comment lines too, so messages match what an
  // editor shows. "a\nb\n" gives two calls, not a third empty one, and empty text gives none.
  std::size_t pos = 0, lineNo = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(L'\n', pos);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    fn(line, ++lineNo);
    // When the last line has no LF this goes one past the size, which ends the loop.
    pos = end + 1;
  }
}

// Accepts digits only: no sign, blank or prefix. Testing max after every digit keeps value small
// enough that the next multiplication cannot overflow for the limits used here. With max 65535,
// "65536" fails at its last digit: 6553 * 10 + 6. After a false return value may hold a partial
// number.
bool ParseUnsigned(const std::wstring& s, unsigned long long max, int base, unsigned long long& value) {
  if (s.empty() || s.size() > 20) return false;
  value = 0;
  for (wchar_t c : s) {
    int d;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else return false;
    value = value * base + d;
    if (value > max) return false;
  }
  return true;
}

void ParseVersionFile(const std::string& bytes, const std::wstring& path, LanguagePack_t& pack) {
  static const wchar_t* kEntry = L"version.txt";
  std::wstring text = DecodeUtf8(bytes, path, kEntry);
  bool haveVersion = false;
  int translations = 0;
  ForEachLine(text, [&](const std::wstring& line, std::size_t lineNo) {
    if (line.empty() || line[0] == L'#') return;
    if (!haveVersion) {
      std::uint16_t parts[4];
      std::size_t pos = 0;
      // The first three parts end at a dot and the fourth takes the rest of the line. So
      // "6.16.3.0.1" leaves "0.1" for the last part, and its dot is refused. A missing dot is
      // caught before substr is reached.
      for (int i = 0; i < 4; ++i) {
        std::size_t end = i < 3 ? line.find(L'.', pos) : line.size();
        unsigned long long v;
        if (end == std::wstring::npos || !ParseUnsigned(line.substr(pos, end - pos), 65535, 10, v))
          Fail(path, __FILE__, __LINE__, LinePrefix(kEntry, lineNo) + L"expected a version such as 6.16.3.0");
        parts[i] = static_cast<std::uint16_t>(v);
        pos = end + 1;
      }
      pack.version = {parts[0], parts[1], parts[2], parts[3]};
      haveVersion = true;
      return;
    }
    auto tab = line.find(L'\t');
    // Only the first tab separates, so a value may be empty or hold further tabs, but a name may
    // not be empty.
    if (tab == 0 || tab == std::wstring::npos)
      Fail(path, __FILE__, __LINE__, LinePrefix(kEntry, lineNo) + L"expected Name<TAB>value");
    std::wstring name = line.substr(0, tab), value = line.substr(tab + 1);
    if (!pack.versionStrings.emplace(name, value).second)
      Fail(path, __FILE__, __LINE__, LinePrefix(kEntry, lineNo) + L"duplicate " + name);
    if (name == L"Translation") {
      unsigned long long v;
      // ParseUnsigned also takes shorter numbers, hence the separate length test. "040904b0"
      // splits into language 0x0409 and code page 0x04B0 (1200).
      if (value.size() != 8 || !ParseUnsigned(value, 0xFFFFFFFFull, 16, v))
        Fail(path, __FILE__, __LINE__, LinePrefix(kEntry, lineNo) + L"Translation must be 8 hexadecimal digits");
      pack.language = static_cast<std::uint16_t>(v >> 16);
      pack.codePage = static_cast<std::uint16_t>(v & 0xFFFF);
      ++translations;
    }
  });
  if (!haveVersion) Fail(path, __FILE__, __LINE__, L"version.txt: no version");
  // A repeated name has already been refused as a duplicate, so what arrives here is a file
  // without the line.
  if (translations != 1) Fail(path, __FILE__, __LINE__, L"version.txt: needs exactly one Translation");
}

// Reads the current entry whole: its declared size is capped, and what
// inflates must be exactly that size with a matching CRC.
std::string ReadCurrentEntry(void* zip, const unz_file_info64& info, std::size_t cap, const std::wstring& path,
                             const std::string& name) {
  std::wstring wname = glo::FromUtf8(name);
  // Bit 0 of the zip flags marks an encrypted entry.
  if (info.flag & 1) Fail(path, __FILE__, __LINE__, wname + L": encrypted entries are not accepted");
  // Must come before the buffer is allocated, since the size is only what the header claims.
  if (info.uncompressed_size > cap) Fail(path, __FILE__, __LINE__, wname + L": entry too large");
  if (unzOpenCurrentFile(zip) != UNZ_OK) Fail(path, __FILE__, __LINE__, wname + L": cannot open entry");
  std::string data(static_cast<std::size_t>(info.uncompressed_size) + 1, '\0');
  std::size_t got = 0;
  bool failed = false;
  // Asks for one byte more than declared so that an entry that inflates to
  // more than its header says is caught.
  while (got < data.size()) {
    int n = unzReadCurrentFile(zip, data.data() + got, static_cast<unsigned>(data.size() - got));
    if (n < 0) {
      failed = true;
      break;
    }
    // Zero means the end of the entry; one that stopped short fails the size comparison below.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // minizip reports a CRC mismatch only here, when an entry read to its end is closed, so this
  // result must be checked as well. Closing also comes before the throw, even after a failed read.
  int closeRc = unzCloseCurrentFile(zip);
  if (failed || got != info.uncompressed_size || closeRc != UNZ_OK)
    Fail(path, __FILE__, __LINE__, wname + L": damaged entry");
  data.resize(got);
  return data;
}

}  // namespace

// Throws for a file that cannot be examined (with its errno), is not a regular file, or has bad
// content.
LanguagePack_t ReadLanguagePack(const std::wstring& path, bool versionOnly) {
  std::string narrowPath = glo::ToUtf8(path);
  struct stat st;
  // Asked first so that a missing or unreachable file reports its own system error instead of "not
  // a zip file".
  if (stat(narrowPath.c_str(), &st) != 0) throw FileError_t(__FILE__, __LINE__, path, SetLastErrorFromErrno(errno));
  if (!S_ISREG(st.st_mode)) throw FileError_t(__FILE__, __LINE__, path, kErrorAccessDenied);

  std::unique_ptr<void, ZipCloser_t> zip(unzOpen64(narrowPath.c_str()));
  if (!zip) Fail(path, __FILE__, __LINE__, L"not a zip file");
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) Fail(path, __FILE__, __LINE__, L"not a zip file");
  if (global.number_entry > kMaxPackEntries) Fail(path, __FILE__, __LINE__, L"too many entries");

  LanguagePack_t pack;
  bool haveVersion = false, haveStrings = false;
  std::size_t total = 0;
  int rc = unzGoToFirstFile(zip.get());
  // The step sits in the loop header, so the continue statements below still move on to the next
  // entry.
  for (std::size_t i = 0; rc == UNZ_OK; ++i, rc = unzGoToNextFile(zip.get())) {
    if (i >= global.number_entry) Fail(path, __FILE__, __LINE__, L"entry count does not match the directory");
    unz_file_info64 info;
    char nameBuf[512];
    // minizip cuts a long name to fit the buffer, so a name of 512 bytes or more is refused rather
    // than compared in part.
    if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof nameBuf)
      Fail(path, __FILE__, __LINE__, L"bad entry name");
    // Built from the stored length, so a NUL inside a name stays part of it and cannot make the
    // entry pass for "version.txt".
    std::string name(nameBuf, info.size_filename);

    std::size_t cap = 0;
    bool isDialog = false;
    bool isImage = false;
    if (name == "version.txt") {
      if (haveVersion) Fail(path, __FILE__, __LINE__, L"version.txt: duplicate entry");
      cap = kMaxVersionBytes;
    } else if (name == "strings.txt") {
      if (haveStrings) Fail(path, __FILE__, __LINE__, L"strings.txt: duplicate entry");
      // Skipped before haveStrings is set, so a version-only read neither counts nor inflates this
      // entry.
      if (versionOnly) continue;
      cap = kMaxStringTableBytes;
    } else if (name.size() > 12 && name.compare(0, 8, "dialogs/") == 0 &&
               name.compare(name.size() - 4, 4, ".xrc") == 0 &&
               name.find('/', 8) == std::string::npos) {
      // The length test above leaves at least one character for NAME (8 for "dialogs/" plus 4 for
      // ".xrc" is 12). Names with a further slash do not match and are ignored, not refused.
      if (versionOnly) continue;
      isDialog = true;
      cap = kMaxDialogBytes;
    } else if (name.size() > 11 && name.compare(0, 7, "images/") == 0 &&
               name.compare(name.size() - 4, 4, ".png") == 0 && name.find('/', 7) == std::string::npos) {
      if (versionOnly) continue;
      isImage = true;
      cap = kMaxImageBytes;
    } else {
      continue;
    }
    // An oversized entry counts as cap + 1, so a huge declared size cannot wrap the sum;
    // ReadCurrentEntry then refuses it if the total has not. Entries skipped above do not count.
    total += info.uncompressed_size <= cap ? static_cast<std::size_t>(info.uncompressed_size) : cap + 1;
    if (total > kMaxPackBytes) Fail(path, __FILE__, __LINE__, L"pack too large");
    std::string data = ReadCurrentEntry(zip.get(), info, cap, path, name);
    if (name == "version.txt") {
      ParseVersionFile(data, path, pack);
      haveVersion = true;
    } else if (name == "strings.txt") {
      pack.strings = ParseStringTable(data, path);
      haveStrings = true;
    } else if (isDialog) {
      // "dialogs/Main.xrc" has 16 characters, so this takes 4 from position 8: "Main".
      std::string dialog = name.substr(8, name.size() - 12);
      if (!pack.dialogs.emplace(dialog, std::move(data)).second)
        Fail(path, __FILE__, __LINE__, glo::FromUtf8(name) + L": duplicate entry");
    } else if (isImage) {
      // Likewise "images/12.png" has 13 characters and gives "12".
      std::string image = name.substr(7, name.size() - 11);
      if (!pack.images.emplace(image, std::move(data)).second)
        Fail(path, __FILE__, __LINE__, glo::FromUtf8(name) + L": duplicate entry");
    }
  }
  // Any code other than UNZ_OK stops the loop; only the end-of-list code shows that the whole
  // directory was seen.
  if (rc != UNZ_END_OF_LIST_OF_FILE) Fail(path, __FILE__, __LINE__, L"damaged zip directory");
  if (!haveVersion) Fail(path, __FILE__, __LINE__, L"version.txt missing");
  if (!versionOnly && !haveStrings) Fail(path, __FILE__, __LINE__, L"strings.txt missing");
  return pack;
}

std::map<unsigned, std::wstring> ParseStringTable(const std::string& utf8, const std::wstring& path) {
  static const wchar_t* kEntry = L"strings.txt";
  std::wstring text = DecodeUtf8(utf8, path, kEntry);
  std::map<unsigned, std::wstring> table;
  ForEachLine(text, [&](const std::wstring& line, std::size_t lineNo) {
    if (line.empty() || line[0] == L'#') return;
    // Always throws through Fail, so the code after each call may rely on the check having passed.
    auto bad = [&](const wchar_t* why) { Fail(path, __FILE__, __LINE__, LinePrefix(kEntry, lineNo) + why); };
    auto tab = line.find(L'\t');
    unsigned long long id = 0;
    if (tab == std::wstring::npos || !ParseUnsigned(line.substr(0, tab), 0xFFFFFFFFull, 10, id))
      bad(L"expected id<TAB>text");
    std::wstring value;
    // Copies the text after the first tab and resolves escapes. Further plain tabs are kept, and
    // an empty text is allowed.
    for (std::size_t i = tab + 1; i < line.size();) {
      wchar_t c = line[i++];
      if (c != L'\\') {
        value += c;
        continue;
      }
      if (i >= line.size()) bad(L"escape at the end of the line");
      wchar_t e = line[i++];
      unsigned long long code = 0;
      // In the simple cases continue goes to the next character of the line, while break leaves
      // the switch with a number in code to be checked and appended below.
      switch (e) {
        case L'n': value += L'\n'; continue;
        case L't': value += L'\t'; continue;
        case L'r': value += L'\r'; continue;
        case L'a': value += L'\a'; continue;
        case L'b': value += L'\b'; continue;
        case L'f': value += L'\f'; continue;
        case L'v': value += L'\v'; continue;
        case L'\\':
        case L'"':
        case L'\'':
        case L'?': value += e; continue;
        // Takes as many hexadecimal digits as follow, up to eight: "\x41B" is the single character
        // 0x41B, not "A" and "B". No digits at all is an error.
        case L'x': {
          std::size_t start = i;
          while (i < line.size() && iswxdigit(line[i]) && i - start < 8) ++i;
          if (!ParseUnsigned(line.substr(start, i - start), 0x10FFFF, 16, code)) bad(L"bad \\x escape");
          break;
        }
        case L'u':
        case L'U': {
          // Unlike \x these need exactly 4 or 8 digits, so text that follows may itself begin with
          // a hexadecimal digit.
          std::size_t n = e == L'u' ? 4 : 8;
          if (i + n > line.size() || !ParseUnsigned(line.substr(i, n), 0x10FFFF, 16, code))
            bad(L"bad \\u escape");
          i += n;
          break;
        }
        default:
          // Octal, one to three digits: "\101" goes 1, 8, 65 and gives "A".
          if (e >= L'0' && e <= L'7') {
            code = static_cast<unsigned long long>(e - L'0');
            for (int k = 0; k < 2 && i < line.size() && line[i] >= L'0' && line[i] <= L'7'; ++k)
              code = code * 8 + static_cast<unsigned long long>(line[i++] - L'0');
            break;
          }
          bad(L"unknown escape");
      }
      if (code >= 0xD800 && code <= 0xDFFF) bad(L"escape names a surrogate");
      value += static_cast<wchar_t>(code);
    }
    if (!table.emplace(static_cast<unsigned>(id), std::move(value)).second) bad(L"duplicate id");
  });
  return table;
}

}  // namespace win::impl
