#pragma once
// Small services of the HTTP client: opening an address with the desktop,
// URL canonicalisation, cracking and percent-encoding, the table of a raw
// reply header and the address of the maker's web server.

#include <cstdint>
#include <map>
#include <string>

#include "glo/GLO_Optional.h"

namespace win {
class RegKey_t;
}

namespace net {

// net::OpenUrl, raising URLOpenFailure_t with the target when it fails.
void ShellOpen(const std::wstring& target);

// Percent-encodes ("%" and two upper-case hexadecimal digits) every byte
// that is not printable ASCII or is unsafe in a URL, the percent sign too,
// so the result holds printable ASCII only. A wide text is taken as UTF-8.
std::string CanonicalizeUrl(const std::string& url);
std::wstring CanonicalizeUrl(const std::wstring& url);

// Splits scheme://host[:port]/path?query#fragment. The folder is the path up
// to and including its last "/", the file the rest; the query is the text
// after "?" when there is any. False (all parts empty) when the text is not
// a URL with a scheme and a host.
bool CrackUrl(const std::wstring& url, std::wstring& host, std::wstring& folder, std::wstring& file,
              std::wstring& query);
bool CrackUrl(const std::wstring& url, std::wstring& host, std::wstring& folder, std::wstring& file);

// ASCII letters and digits stay; every other byte becomes "%" and two
// lower-case hexadecimal digits.
std::string UrlEncode(const std::string& text);
// A form value decoded: every "+" a blank, then every "%" with two
// hexadecimal digits the byte they name; a "%" without them stays as it is.
std::string UrlDecode(const std::string& text);

// The header lines of a raw reply head (lines ended by CR LF), names
// upper-cased, values as they stand; the first line of a name wins, lines
// without ":" are skipped and a last line without a line break is not read.
using HeaderTable_t = std::map<std::wstring, std::wstring>;
HeaderTable_t ParseHttpHeaders(const std::wstring& raw);

// The values under HKEY_LOCAL_MACHINE\Software\Korvex\<ProductName>.
struct ServerSettings_t {
  glo::Optional_t<std::wstring> webServer;   // "WebServer"
  glo::Optional_t<std::uint16_t> serverPort; // "ServerPort"
  glo::Optional_t<std::wstring> testUrl;     // "TestUrl"
  // The address error reports are posted to (only its host and path count).
  glo::Optional_t<std::wstring> errorReportUrl;  // "ErrorReportUrl"
  // A further certificate authority (PEM file) trusted beside the system's.
  glo::Optional_t<std::wstring> extraCaFile;  // "ExtraCAFile"
  // Seconds until a connection must stand and until a transfer that moves
  // nothing is given up.
  glo::Optional_t<std::uint32_t> connectTimeout;  // "ConnectTimeout"
  glo::Optional_t<std::uint32_t> stallTimeout;    // "StallTimeout"
};
// Reads the values when the product's key exists below the given machine
// root (empty settings otherwise).
ServerSettings_t ReadServerSettings(const win::RegKey_t& localMachine, const std::wstring& productName);

// Read once per process from the machine store.
bool IsServerOverrideEnabled();
const ServerSettings_t& GetServerSettings();

// The maker's web server, where the machine settings do not say otherwise:
// host kMakerWebHost, port 443, URL "https://" + host.
inline constexpr const wchar_t* kMakerWebHost = L"www.korvex.com";
std::wstring GetDefaultServerHost();
std::uint16_t GetDefaultServerPort();
std::wstring GetDefaultServerUrl();

}  // namespace net
