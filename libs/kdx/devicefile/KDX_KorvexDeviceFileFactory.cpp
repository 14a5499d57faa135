#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev1.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev2.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev3.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace kdx {

glo::AutoPtr_t<KorvexDeviceFileIntf_t> KorvexDeviceFileFactory_t::Create(const std::wstring& path) const {
  xml::WildcardPtr_t root;
  try {
    xml::IFileStream_t stream(path);
    stream.AddSchemaLocations(MSTOR1::GetRegistration());
    stream.AddSchemaLocations(MSTOR2::GetRegistration());
    stream.AddSchemaLocations(MSTOR3::GetRegistration());
    root.Read(stream);
  } catch (const xml::Exception_t& e) {
    throw InvalidKorvexDeviceFile_t(__FILE__, __LINE__, e.GetMessage());
  }
  try {
    if (dynamic_cast<const MSTOR1::Device_t*>(root.Get()))
      return glo::AutoPtr_t<KorvexDeviceFileIntf_t>(new KorvexDeviceFilev1_t(path));
    if (dynamic_cast<const MSTOR2::Device_t*>(root.Get()))
      return glo::AutoPtr_t<KorvexDeviceFileIntf_t>(new KorvexDeviceFilev2_t(path, {}));
    if (dynamic_cast<const MSTOR3::Device_t*>(root.Get()))
      return glo::AutoPtr_t<KorvexDeviceFileIntf_t>(new KorvexDeviceFilev3_t(path, {}));
  } catch (const glo::CommunicationsError_t& e) {
    throw InvalidKorvexDeviceFile_t(__FILE__, __LINE__, e.GetMessage());
  }
  throw InvalidKorvexDeviceFile_t(__FILE__, __LINE__, L"Unsupported Schema");
}

}  // namespace kdx
