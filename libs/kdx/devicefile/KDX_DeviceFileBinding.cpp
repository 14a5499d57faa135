/*
 * Supplies the untemplated parts of the device description binding: one-time schema registration,
 * and a positional scan for the root's unknown elements.
 */
#include "kdx/devicefile/KDX_DeviceFileBinding.h"

#include <mutex>

#include "vdres/CustomResources_kdx.h"

namespace kdx {

void RegisterDeviceFileSchemas() {
  static std::once_flag registered;
  // If registering throws, the flag stays unset and the next call tries again.
  std::call_once(registered, vdres::RegisterCustomResources_kdx);
}

}  // namespace kdx

namespace kdx::binding::impl {

xml::WildcardVector_t ReadStrays(const xml::DomElement_t& root) {
  const xml::OptXercesString_t prefix = root.GetPrefix();
  const std::wstring qualifier = prefix.IsEmpty() ? std::wstring() : prefix.Get() + L":";
  const auto named = [&](const xml::DomElement_t& e, const wchar_t* name) {
    return e.GetNodeName() == qualifier + name;
  };
  xml::WildcardVector_t strays;
  bool afterId = false;
  for (const xml::DomElement_t& child : xml::GetElementChildren(root)) {
    // Everything through the first Id is skipped; without an Id the result is empty. Children
    // Model, Id, Foo, DisplayName yield just Foo.
    if (!afterId) {
      afterId = named(child, L"Id");
      continue;
    }
    if (named(child, L"DisplayName") || named(child, L"MassStorageMode") || named(child, L"KorvexMode") ||
        named(child, L"Extensions"))
      break;
    strays.push_back(xml::WildcardPtr_t(new xml::KeptWildcard_t(child)));
  }
  return strays;
}

}  // namespace kdx::binding::impl
