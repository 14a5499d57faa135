#pragma once
// The reader of version 2 descriptions: the device model is the root; a rename
// rewrites the file.

#include <string>

#include "kdx/devicefile/KDX_KorvexDeviceFileReader.h"
#include "kdx/devicefile/KDX_Mstor2Binding.h"
#include "xml/XML_Wildcard.h"

namespace kdx {

class KorvexDeviceFilev2_t : public ModelReader_t<binding::Mstor2Tag_t> {
 public:
  // `extra`: further extension registrations (may be empty).
  KorvexDeviceFilev2_t(const std::wstring& path, const xml::SchemaMap_t& extra);
  std::wstring GetPartNumber() const override;
  void SetDisplayName(const std::wstring& name) override { Rewrite(name); }

 protected:
  const xml::WildcardVector_t* GetRootExtensions() const override;
  const Model_t* GetModel(glo::Optional_t<Model_t>& holder) const override;
};

}  // namespace kdx
