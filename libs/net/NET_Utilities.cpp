/*
 * Splits, encodes and decodes URL and header text with plain scans that share no state, and
 * decides which web server the program uses. For the server, IsServerOverrideEnabled looks for the
 * product's key, GetServerSettings reads its values if the key exists, and the GetDefaultServer
 * functions fill in a built-in value for what is unset. Both answers are kept in function statics,
 * so a registry change takes effect only in the next process.
 */
#include "net/NET_Utilities.h"

#include <cstring>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_OpenUrl.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace net {

void ShellOpen(const std::wstring& target) {
  if (!OpenUrl(target)) throw URLOpenFailure_t(__FILE__, __LINE__, target);
}

namespace {

// The byte must be unsigned so that both indexes stay within 0 to 15: 0xE9 gives digits 14 and 9,
// "%E9" with the upper-case table.
void AppendPercent(std::string& out, unsigned char byte, const char* digits) {
  out += '%';
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

bool IsUnsafeInUrl(unsigned char c) {
  // Characters that give a URL its structure, such as "/", "?", "&" and "#", are not in the list
  // and pass unchanged.
  return c <= 0x20 || c >= 0x7F || std::strchr("%<>\"{}|\\^[]`", c) != nullptr;
}

}  // namespace

// Not repeatable: a second pass encodes the percent signs of the first, so "a b" becomes "a%20b"
// and then "a%2520b".
std::string CanonicalizeUrl(const std::string& url) {
  std::string out;
  out.reserve(url.size());
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnsafeInUrl(c))
      AppendPercent(out, c, "0123456789ABCDEF");
    else
      out += ch;
  }
  return out;
}

// Decoded bytes are not looked at again, so "%2541" gives "%41" and not "A". A percent sign with
// fewer than two characters after it is copied.
std::string UrlDecode(const std::string& text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Blanks first: a "+" the sender escaped as "%2B" stays a "+".
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring CanonicalizeUrl(const std::wstring& url) { return glo::FromUtf8(CanonicalizeUrl(glo::ToUtf8(url))); }

std::string UrlEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      out += ch;
    else
      AppendPercent(out, c, "0123456789abcdef");
  }
  return out;
}

// The outputs are emptied at the start and filled only once the scheme and host are accepted, so a
// false result leaves them empty. A rest of "/a/b.c?x=1#f" gives folder "/a/", file "b.c" and
// query "x=1".
bool CrackUrl(const std::wstring& url, std::wstring& host, std::wstring& folder, std::wstring& file,
              std::wstring& query) {
  host.clear();
  folder.clear();
  file.clear();
  query.clear();
  const std::size_t schemeEnd = url.find(L"://");
  if (schemeEnd == std::wstring::npos || schemeEnd == 0) return false;
  for (std::size_t i = 0; i < schemeEnd; ++i) {
    const wchar_t c = url[i];
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
          c == L'-' || c == L'.'))
      return false;
  }
  const std::size_t authorityStart = schemeEnd + 3;
  const std::size_t authorityEnd = url.find_first_of(L"/?#", authorityStart);
  // When nothing follows the host, authorityEnd is npos and the oversized count makes substr take
  // the rest of the text.
  std::wstring authority = url.substr(authorityStart, authorityEnd - authorityStart);
  // Searching from the right drops everything up to the last "@", even when the user part holds
  // one itself.
  if (const std::size_t at = authority.rfind(L'@'); at != std::wstring::npos) authority.erase(0, at + 1);
  std::wstring hostPart = authority;
  // Colons inside brackets belong to the host and do not start a port: "[a:b]:81" gives "a:b".
  if (!authority.empty() && authority[0] == L'[') {
    const std::size_t close = authority.find(L']');
    if (close == std::wstring::npos) return false;
    hostPart = authority.substr(1, close - 1);
  } else if (const std::size_t colon = authority.find(L':'); colon != std::wstring::npos) {
    hostPart = authority.substr(0, colon);
  }
  if (hostPart.empty()) return false;
  std::wstring path, extra;
  if (authorityEnd != std::wstring::npos) {
    const std::size_t extraStart = url.find_first_of(L"?#", authorityEnd);
    path = url.substr(authorityEnd, extraStart - authorityEnd);
    if (extraStart != std::wstring::npos) extra = url.substr(extraStart);
  }
  host = hostPart;
  if (!path.empty()) {
    const std::size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) {
      folder = path;
    } else {
      folder = path.substr(0, slash + 1);
      file = path.substr(slash + 1);
    }
  }
  // In "?x=1#f" the "#" is at 4, so three characters are taken; without a "#" the count is
  // oversized and substr runs to the end.
  if (extra.size() >= 2 && extra[0] == L'?') query = extra.substr(1, extra.find(L'#') - 1);
  return true;
}

bool CrackUrl(const std::wstring& url, std::wstring& host, std::wstring& folder, std::wstring& file) {
  std::wstring query;
  return CrackUrl(url, host, folder, file, query);
}

// Names are stored in upper case, so a lookup has to use upper case too. The value keeps the blank
// after the colon: "Age: 5" is stored as "AGE" with " 5".
HeaderTable_t ParseHttpHeaders(const std::wstring& raw) {
  HeaderTable_t table;
  std::size_t position = 0;
  while (position < raw.size()) {
    const std::size_t end = raw.find_first_of(L"\r\n", position);
    if (end == std::wstring::npos) break;
    const std::wstring line = raw.substr(position, end - position);
    if (const std::size_t colon = line.find(L':'); colon != std::wstring::npos)
      table.emplace(glo::ToUpper(line.substr(0, colon), win::GetLocaleUserDefault()), line.substr(colon + 1));
    // Steps over CR and LF together; a blank line then gives an empty text without a colon and
    // adds nothing.
    position = end + 2;
  }
  return table;
}

namespace {

// A value of the wrong type counts as absent: a bad machine setting must not
// keep the program from its defaults.
template <class T>
void ReadSetting(const win::RegKey_t& key, const wchar_t* name, glo::Optional_t<T>& value) {
  try {
    win::impl::ReadRegValue(key, name, value);
  } catch (const win::RegException_t&) {
    value.Reset();
  }
}

}  // namespace

ServerSettings_t ReadServerSettings(const win::RegKey_t& localMachine, const std::wstring& productName) {
  ServerSettings_t settings;
  const std::wstring path = L"Software\\Korvex\\" + productName;
  if (productName.empty() || !localMachine.SubKeyExists(path)) return settings;
  const win::RegKey_t key(localMachine, path, win::RegKey_t::KeyReader_t());
  ReadSetting(key, L"WebServer", settings.webServer);
  ReadSetting(key, L"ServerPort", settings.serverPort);
  ReadSetting(key, L"TestUrl", settings.testUrl);
  ReadSetting(key, L"ErrorReportUrl", settings.errorReportUrl);
  ReadSetting(key, L"ExtraCAFile", settings.extraCaFile);
  ReadSetting(key, L"ConnectTimeout", settings.connectTimeout);
  ReadSetting(key, L"StallTimeout", settings.stallTimeout);
  return settings;
}

bool IsServerOverrideEnabled() {
  // The static is initialised once, even when several threads call at the same time.
  static const bool enabled = [] {
    if (!win::MachineCompanyKeyExists()) return false;
    return win::GetMachineCompanyKey().SubKeyExists(win::GetAppMetaData().GetProductName());
  }();
  return enabled;
}

const ServerSettings_t& GetServerSettings() {
  static const ServerSettings_t settings = IsServerOverrideEnabled()
                                               ? ReadServerSettings(win::GetLocalMachineKey(),
                                                                    win::GetAppMetaData().GetProductName())
                                               : ServerSettings_t{};
  return settings;
}

// Each setting falls back by itself: a machine that sets only ServerPort keeps the built-in host.
std::wstring GetDefaultServerHost() {
  const ServerSettings_t& settings = GetServerSettings();
  return settings.webServer.IsSet() ? settings.webServer.Get() : std::wstring(kMakerWebHost);
}

std::uint16_t GetDefaultServerPort() {
  const ServerSettings_t& settings = GetServerSettings();
  return settings.serverPort.IsSet() ? settings.serverPort.Get() : std::uint16_t(443);
}

std::wstring GetDefaultServerUrl() {
  const ServerSettings_t& settings = GetServerSettings();
  return settings.testUrl.IsSet() ? settings.testUrl.Get() : L"https://" + std::wstring(kMakerWebHost);
}

}  // namespace net
