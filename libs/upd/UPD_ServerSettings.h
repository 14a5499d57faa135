#pragma once
// The updater's update server: the machine-wide values under
// HKEY_LOCAL_MACHINE\Software\Korvex\ that point it at a test or staging
// server, read once per run, and the addresses of its two request services.

#include <cstdint>
#include <string>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace upd {

class ServerSettings_t {
 public:
  // Reads every value of the key at once; a value stored with another type
  // or size ("UpdateServerPort" must be 2 bytes) raises win::RegError_t.
  explicit ServerSettings_t(const win::RegKey_t& companyKey);

  // Each the stored value, else its default.
  std::wstring GetWebServer() const;
  std::uint16_t GetServerPort() const;
  std::wstring GetTestUrl() const;
  std::wstring GetUrlPath() const;
  std::wstring GetUnitServletName() const;
  std::wstring GetPcServletName() const;

 private:
  win::ConstRegValue_t<std::wstring> m_webServer;
  win::ConstRegValue_t<unsigned short> m_serverPort;
  win::ConstRegValue_t<std::wstring> m_urlPath;
  win::ConstRegValue_t<std::wstring> m_testUrl;
  win::ConstRegValue_t<std::wstring> m_unitServletName;
  win::ConstRegValue_t<std::wstring> m_pcServletName;
};

// True when HKEY_LOCAL_MACHINE\Software\Korvex\ can be read; never raises.
bool HasMachineSettings();
// The settings of the machine store, built on first use and kept for the
// run (a failed build is tried again at the next call).
const ServerSettings_t& GetServerSettings();
// The machine settings when the key exists, else none.
const ServerSettings_t* FindServerSettings();

// The defaults: the maker's web server over HTTPS.
std::wstring GetDefaultUpdateHost();
constexpr std::uint16_t kDefaultUpdatePort = 443;
std::wstring GetDefaultTestUrl();

// Where the exchanges go, from the settings or (none) the defaults. Every
// port but 80 is spoken to over HTTPS: 80 is the only port a configuration
// names for plain HTTP.
struct UpdateServer_t {
  std::wstring host;
  std::uint16_t port = kDefaultUpdatePort;
  std::wstring testUrl;
  bool IsSecure() const { return port != 80; }
};
UpdateServer_t GetUpdateServer(const ServerSettings_t* settings);

// The object paths of the two services: the path prefix and the service name
// run together as they stand, with a leading "/" (an HTTP request names a
// path from the server's root).
std::wstring GetUnitRequestPath(const ServerSettings_t* settings);
std::wstring GetPcRequestPath(const ServerSettings_t* settings);

}  // namespace upd
