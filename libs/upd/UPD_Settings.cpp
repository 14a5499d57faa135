#include "upd/UPD_Settings.h"

#include "glo/GLO_Optional.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace upd {

namespace {

const std::wstring& DefaultUrlPath() {
  static const std::wstring path = L"support/";
  return path;
}

const std::wstring& DefaultServletName() {
  static const std::wstring name = L"PCSoftwareUpdate.jsp";
  return name;
}

// A missing or unreadable value gives the default: a bad machine setting
// must not keep the check from its server.
std::wstring ReadText(const win::RegKey_t* key, const wchar_t* name, const std::wstring& fallback) {
  if (key == nullptr) return fallback;
  try {
    glo::Optional_t<std::wstring> value;
    if (win::impl::ReadRegValue(*key, name, value) && value.IsSet()) return value.Get();
  } catch (const std::exception&) {
  }
  return fallback;
}

const win::RegKey_t* CompanyKey() {
  return win::MachineCompanyKeyExists() ? &win::GetMachineCompanyKey() : nullptr;
}

}  // namespace

std::wstring ReadUpdateUrlPath(const win::RegKey_t* companyKey) {
  return ReadText(companyKey, L"UpdateUrlPath", DefaultUrlPath());
}

std::wstring ReadUpdateServletName(const win::RegKey_t* companyKey) {
  return ReadText(companyKey, L"UpdatePCUpdateServletName", DefaultServletName());
}

std::wstring GetUpdateUrlPath() { return ReadUpdateUrlPath(CompanyKey()); }
std::wstring GetUpdateServletName() { return ReadUpdateServletName(CompanyKey()); }
std::wstring GetUpdateObjectPath() { return GetUpdateUrlPath() + GetUpdateServletName(); }

}  // namespace upd
