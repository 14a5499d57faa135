#pragma once
// The classes of the device description, version 3 (XSD resource 8451): a
// thin root whose device model is an extension element (mstordx4).

#include <cstdint>
#include <string>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace kdx::binding {
struct Mstor3Tag_t {
  static constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexDevice/v3";
  static constexpr std::int32_t kSchemaResource = 8451;
};
}  // namespace kdx::binding

namespace MSTOR3 {

using Tag_t = kdx::binding::Mstor3Tag_t;
using PartNumber_t = kdx::binding::Token_t<Tag_t, kdx::binding::kPartNumber>;
using Extensions_t = kdx::binding::Extensions_t<Tag_t>;

class Device_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Device";
  Device_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    partNumber.WriteAsChild(e, L"PartNumber");
    extensions.WriteAsChild(e, L"Extensions");
  }
  static std::wstring GetSchemaNamespace() { return Tag_t::kNamespace; }

  PartNumber_t partNumber;
  kdx::binding::Opt_t<Extensions_t> extensions;
};

inline xml::SchemaMap_t GetRegistration() { return kdx::binding::MakeRegistration<Device_t>(Tag_t::kSchemaResource); }

}  // namespace MSTOR3
