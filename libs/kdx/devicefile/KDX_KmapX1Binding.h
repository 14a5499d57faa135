#pragma once
// The class of the mobile application path extension (XSD resource 8438).

#include <cstdint>
#include <string>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace kmapx1 {

inline constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexMobileAppPathExtension/v1";
constexpr std::int32_t kSchemaResource = 8438;

class AppPathExtension_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"AppPathExtension";
  AppPathExtension_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), path(xml::GetChildElement(e, L"Path"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { path.WriteAsChild(e, L"Path"); }
  static std::wstring GetSchemaNamespace() { return kNamespace; }

  // The executable's path as a URI.
  kdx::binding::String_t path;
};

inline xml::SchemaMap_t GetRegistration() { return kdx::binding::MakeRegistration<AppPathExtension_t>(kSchemaResource); }

}  // namespace kmapx1
