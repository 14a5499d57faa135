#pragma once
// The class of device extension 1 (XSD resource 8447): validated and kept,
// never asked.

#include <cstdint>
#include <string>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace mstordx1 {

inline constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexDeviceExtensions/v1";
constexpr std::int32_t kSchemaResource = 8447;

class DeviceExtension_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"DeviceExtension";
  DeviceExtension_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), ifix(xml::GetChildElement(e, L"Ifix"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { ifix.WriteAsChild(e, L"Ifix"); }
  static std::wstring GetSchemaNamespace() { return kNamespace; }

  kdx::binding::Opt_t<kdx::binding::UnsignedInt_t> ifix;
};

inline xml::SchemaMap_t GetRegistration() { return kdx::binding::MakeRegistration<DeviceExtension_t>(kSchemaResource); }

}  // namespace mstordx1
