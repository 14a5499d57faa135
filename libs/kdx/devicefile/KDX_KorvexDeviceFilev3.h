#pragma once
// The reader of version 3 descriptions: the device model is device extension
// 4 among the root's extensions; the file is never written.

#include <string>

#include "kdx/devicefile/KDX_KorvexDeviceFileReader.h"
#include "kdx/devicefile/KDX_Mstor3Binding.h"
#include "kdx/devicefile/KDX_MstorDx4Binding.h"
#include "xml/XML_Wildcard.h"

namespace kdx {

class KorvexDeviceFilev3_t : public ModelReader_t<binding::MstorDx4Tag_t> {
 public:
  KorvexDeviceFilev3_t(const std::wstring& path, const xml::SchemaMap_t& extra);
  // The root's part number.
  std::wstring GetPartNumber() const override;
  // Version 3 descriptions are never written.
  void SetDisplayName(const std::wstring&) override {}

 protected:
  const xml::WildcardVector_t* GetRootExtensions() const override;
  // A copy of the first device extension 4 among the root's extensions.
  const Model_t* GetModel(glo::Optional_t<Model_t>& holder) const override;
};

}  // namespace kdx
