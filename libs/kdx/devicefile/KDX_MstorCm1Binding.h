#pragma once
// The class of the custom-maps extension (XSD resource 8450): the device's
// limits for custom map images.

#include <cstdint>
#include <string>

#include "kdx/devicefile/KDX_DeviceFileBinding.h"

namespace kdx::binding {
struct MstorCm1Tag_t {
  static constexpr const wchar_t* kNamespace = L"http://www.korvex.com/xmlschemas/KorvexDeviceExtensions/CustomMaps/v1";
  static constexpr std::int32_t kSchemaResource = 8450;
};
}  // namespace kdx::binding

namespace mstorcm1 {

using Tag_t = kdx::binding::MstorCm1Tag_t;
// "jpg", "png", "tiff" and the others of the schema, as text.
using FileType_t = kdx::binding::Token_t<Tag_t, kdx::binding::kFileType>;
using Extensions_t = kdx::binding::Extensions_t<Tag_t>;

class CustomMapsExtension_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"CustomMapsExtension";
  CustomMapsExtension_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        maxImageFileSize(xml::GetChildElement(e, L"MaxImageFileSize"), s),
        maxImages(xml::GetChildElement(e, L"MaxImages"), s),
        maxImageResolution(xml::GetChildElement(e, L"MaxImageResolution"), s),
        allowedFileType(xml::GetChildElements(e, L"AllowedFileType"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    maxImageFileSize.WriteAsChild(e, L"MaxImageFileSize");
    maxImages.WriteAsChild(e, L"MaxImages");
    maxImageResolution.WriteAsChild(e, L"MaxImageResolution");
    allowedFileType.Write(e, L"AllowedFileType");
    extensions.WriteAsChild(e, L"Extensions");
  }
  static std::wstring GetSchemaNamespace() { return Tag_t::kNamespace; }

  kdx::binding::Opt_t<kdx::binding::UnsignedInt_t> maxImageFileSize;
  kdx::binding::Opt_t<kdx::binding::UnsignedInt_t> maxImages;
  kdx::binding::Opt_t<kdx::binding::UnsignedInt_t> maxImageResolution;
  xml::Vector_t<FileType_t> allowedFileType;
  kdx::binding::Opt_t<Extensions_t> extensions;
};

inline xml::SchemaMap_t GetRegistration() {
  return kdx::binding::MakeRegistration<CustomMapsExtension_t>(Tag_t::kSchemaResource);
}

}  // namespace mstorcm1
