#include "kdx/devicefile/KDX_KorvexDeviceFilev2.h"

#include "kdx/devicefile/KDX_KmapX1Binding.h"
#include "kdx/devicefile/KDX_MstorCm1Binding.h"
#include "kdx/devicefile/KDX_MstorDx1Binding.h"

namespace kdx {

KorvexDeviceFilev2_t::KorvexDeviceFilev2_t(const std::wstring& path, const xml::SchemaMap_t& extra)
    : ModelReader_t(path,
                    JoinRegistrations({MSTOR2::GetRegistration(), kmapx1::GetRegistration(),
                                       mstordx1::GetRegistration(), mstorcm1::GetRegistration(), extra}),
                    MSTOR2::GetRegistration(), Rules_t{}) {
  RootAs<MSTOR2::Device_t>();
}

std::wstring KorvexDeviceFilev2_t::GetPartNumber() const { return RootAs<MSTOR2::Device_t>().model.partNumber.Get(); }

const xml::WildcardVector_t* KorvexDeviceFilev2_t::GetRootExtensions() const {
  return binding::ItemsOf(RootAs<MSTOR2::Device_t>().extensions);
}

const KorvexDeviceFilev2_t::Model_t* KorvexDeviceFilev2_t::GetModel(glo::Optional_t<Model_t>&) const {
  return &RootAs<MSTOR2::Device_t>();
}

}  // namespace kdx
