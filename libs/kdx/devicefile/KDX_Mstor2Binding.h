#pragma once
// The classes of the device description, version 2 (XSD resource 8433).

#include <cstdint>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace kdx::binding {
struct Mstor2Tag_t {
  static constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexDevice/v2";
  static constexpr std::int32_t kSchemaResource = 8433;
  static constexpr const wchar_t* kRootName = L"Device";
  static constexpr bool kTextModel = false;
  static constexpr bool kKeepsStrays = true;
};
}  // namespace kdx::binding

namespace MSTOR2 {

KDX_BIND_DEVICE_MODEL(kdx::binding::Mstor2Tag_t)
// The root "Device".
using Device_t = kdx::binding::DeviceModel_t<Tag_t>;

// The registration of this schema with its root.
inline xml::SchemaMap_t GetRegistration() { return kdx::binding::MakeRegistration<Device_t>(Tag_t::kSchemaResource); }

}  // namespace MSTOR2
