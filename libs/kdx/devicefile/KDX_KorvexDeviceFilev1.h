#pragma once
// The reader of version 1 descriptions: the device model is the root; a rename
// rewrites the file.

#include <string>

#include "kdx/devicefile/KDX_KorvexDeviceFileReader.h"
#include "kdx/devicefile/KDX_Mstor1Binding.h"
#include "xml/XML_Wildcard.h"

namespace kdx {

class KorvexDeviceFilev1_t : public ModelReader_t<binding::Mstor1Tag_t> {
 public:
  // Loads the file; glo::CommunicationsError_t when it cannot be read.
  explicit KorvexDeviceFilev1_t(const std::wstring& path);
  std::wstring GetPartNumber() const override;
  // Writes the file anew with the name; this reader goes on answering the
  // name it was loaded with.
  void SetDisplayName(const std::wstring& name) override { Rewrite(name); }

 protected:
  const xml::WildcardVector_t* GetRootExtensions() const override;
  const Model_t* GetModel(glo::Optional_t<Model_t>& holder) const override;
};

}  // namespace kdx
