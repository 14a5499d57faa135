#pragma once
// The classes of device extension 4 (XSD resource 8452): the whole device
// model of a version 3 description, an extension element of its root.

#include <cstdint>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace kdx::binding {
struct MstorDx4Tag_t {
  static constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexDeviceExtensions/v4";
  static constexpr std::int32_t kSchemaResource = 8452;
  static constexpr const wchar_t* kRootName = L"DeviceExtension";
  static constexpr bool kTextModel = true;
  static constexpr bool kKeepsStrays = false;
};
}  // namespace kdx::binding

namespace mstordx4 {

KDX_BIND_DEVICE_MODEL(kdx::binding::MstorDx4Tag_t)
using DeviceExtension_t = kdx::binding::DeviceModel_t<Tag_t>;

inline xml::SchemaMap_t GetRegistration() {
  return kdx::binding::MakeRegistration<DeviceExtension_t>(Tag_t::kSchemaResource);
}

}  // namespace mstordx4
