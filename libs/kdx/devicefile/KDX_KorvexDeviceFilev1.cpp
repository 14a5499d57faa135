#include "kdx/devicefile/KDX_KorvexDeviceFilev1.h"

#include "kdx/devicefile/KDX_KmapX1Binding.h"
#include "kdx/devicefile/KDX_MstorCm1Binding.h"

namespace kdx {

KorvexDeviceFilev1_t::KorvexDeviceFilev1_t(const std::wstring& path)
    : ModelReader_t(path,
                    JoinRegistrations({MSTOR1::GetRegistration(), kmapx1::GetRegistration(),
                                       mstorcm1::GetRegistration()}),
                    MSTOR1::GetRegistration(), Rules_t{false, true}) {
  RootAs<MSTOR1::Device_t>();
}

std::wstring KorvexDeviceFilev1_t::GetPartNumber() const { return RootAs<MSTOR1::Device_t>().model.partNumber.Get(); }

const xml::WildcardVector_t* KorvexDeviceFilev1_t::GetRootExtensions() const {
  return binding::ItemsOf(RootAs<MSTOR1::Device_t>().extensions);
}

const KorvexDeviceFilev1_t::Model_t* KorvexDeviceFilev1_t::GetModel(glo::Optional_t<Model_t>&) const {
  return &RootAs<MSTOR1::Device_t>();
}

}  // namespace kdx
