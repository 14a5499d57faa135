/*
 * Decides which update server is asked and under which path. Each setting comes from the
 * machine-wide registry key, with a built-in default for a value that isn't set. When the key
 * itself is missing, FindServerSettings returns null, and the functions taking a settings pointer
 * read null as "use the defaults throughout". A caller can thus pass the result straight on.
 */
#include "upd/UPD_ServerSettings.h"

#include <memory>
#include <mutex>

#include "net/NET_Utilities.h"

namespace upd {

namespace {

const wchar_t* const kDefaultUrlPath = L"support/";
const wchar_t* const kDefaultUnitServlet = L"PWSoftwareUpdate.jsp";
const wchar_t* const kDefaultPcServlet = L"PCSoftwareUpdate.jsp";

template <class T>
T ValueOr(const win::ConstRegValue_t<T>& value, const T& fallback) {
  return value.IsSet() ? value.Get() : fallback;
}

// "support/a.jsp" becomes "/support/a.jsp", a path that already starts with a slash is unchanged,
// and an empty one becomes "/".
std::wstring FromRoot(const std::wstring& path) { return !path.empty() && path[0] == L'/' ? path : L"/" + path; }

}  // namespace

ServerSettings_t::ServerSettings_t(const win::RegKey_t& companyKey)
    : m_webServer(companyKey, L"UpdateWebServer"),
      m_serverPort(companyKey, L"UpdateServerPort"),
      m_urlPath(companyKey, L"UpdateUrlPath"),
      m_testUrl(companyKey, L"UpdateTestUrl"),
      m_unitServletName(companyKey, L"PellworthyServletName"),
      m_pcServletName(companyKey, L"UpdatePCUpdateServletName") {}

std::wstring ServerSettings_t::GetWebServer() const { return ValueOr(m_webServer, GetDefaultUpdateHost()); }
std::uint16_t ServerSettings_t::GetServerPort() const {
  return ValueOr<unsigned short>(m_serverPort, kDefaultUpdatePort);
}
// The default is built from the default host, so setting UpdateWebServer alone does not change the
// test address.
std::wstring ServerSettings_t::GetTestUrl() const { return ValueOr(m_testUrl, GetDefaultTestUrl()); }
// The type is spelled out because the fallback is a character pointer, from which the compiler
// would deduce a different T than from the setting.
std::wstring ServerSettings_t::GetUrlPath() const { return ValueOr<std::wstring>(m_urlPath, kDefaultUrlPath); }
std::wstring ServerSettings_t::GetUnitServletName() const {
  return ValueOr<std::wstring>(m_unitServletName, kDefaultUnitServlet);
}
std::wstring ServerSettings_t::GetPcServletName() const {
  return ValueOr<std::wstring>(m_pcServletName, kDefaultPcServlet);
}

bool HasMachineSettings() { return win::MachineCompanyKeyExists(); }

// Built on the first call under the lock and never replaced, so the reference stays valid until
// the program ends. If building throws, the pointer stays null and the next call tries again.
const ServerSettings_t& GetServerSettings() {
  static std::mutex lock;
  static std::unique_ptr<ServerSettings_t> settings;
  std::lock_guard<std::mutex> hold(lock);
  if (!settings) settings = std::make_unique<ServerSettings_t>(win::GetMachineCompanyKey());
  return *settings;
}

// Looks for the key on each call, and opens the settings only when it exists.
const ServerSettings_t* FindServerSettings() { return HasMachineSettings() ? &GetServerSettings() : nullptr; }

std::wstring GetDefaultUpdateHost() { return net::kMakerWebHost; }
std::wstring GetDefaultTestUrl() { return L"https://" + GetDefaultUpdateHost() + L"/"; }

UpdateServer_t GetUpdateServer(const ServerSettings_t* settings) {
  if (settings == nullptr) return {GetDefaultUpdateHost(), kDefaultUpdatePort, GetDefaultTestUrl()};
  return {settings->GetWebServer(), settings->GetServerPort(), settings->GetTestUrl()};
}

// Path and servlet name are joined with nothing between them, so UpdateUrlPath needs its closing
// slash: "updates/" and "a.jsp" give "/updates/a.jsp".
std::wstring GetUnitRequestPath(const ServerSettings_t* settings) {
  if (settings == nullptr) return FromRoot(std::wstring(kDefaultUrlPath) + kDefaultUnitServlet);
  return FromRoot(settings->GetUrlPath() + settings->GetUnitServletName());
}

// Without settings the result is "/support/PCSoftwareUpdate.jsp".
std::wstring GetPcRequestPath(const ServerSettings_t* settings) {
  if (settings == nullptr) return FromRoot(std::wstring(kDefaultUrlPath) + kDefaultPcServlet);
  return FromRoot(settings->GetUrlPath() + settings->GetPcServletName());
}

}  // namespace upd
