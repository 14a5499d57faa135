#include "kdx/devicefile/KDX_KorvexDeviceFilev3.h"

#include "kdx/devicefile/KDX_KmapX1Binding.h"
#include "kdx/devicefile/KDX_MstorCm1Binding.h"
#include "kdx/devicefile/KDX_MstorDx1Binding.h"

namespace kdx {

KorvexDeviceFilev3_t::KorvexDeviceFilev3_t(const std::wstring& path, const xml::SchemaMap_t& extra)
    : ModelReader_t(path,
                    JoinRegistrations({MSTOR3::GetRegistration(), kmapx1::GetRegistration(),
                                       mstordx1::GetRegistration(), mstordx4::GetRegistration(),
                                       mstorcm1::GetRegistration(), extra}),
                    MSTOR3::GetRegistration(), Rules_t{}) {
  RootAs<MSTOR3::Device_t>();
}

std::wstring KorvexDeviceFilev3_t::GetPartNumber() const { return RootAs<MSTOR3::Device_t>().partNumber.Get(); }

const xml::WildcardVector_t* KorvexDeviceFilev3_t::GetRootExtensions() const {
  return binding::ItemsOf(RootAs<MSTOR3::Device_t>().extensions);
}

const KorvexDeviceFilev3_t::Model_t* KorvexDeviceFilev3_t::GetModel(glo::Optional_t<Model_t>& holder) const {
  holder = binding::FindExtension<Model_t>(GetRootExtensions());
  return holder.IsSet() ? &holder.Get() : nullptr;
}

}  // namespace kdx
