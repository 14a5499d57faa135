#include "kdx/devices/KDX_FinderList.h"

#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_SerialFinder.h"
#include "spo/SPO_SerialPortSettings.h"

namespace kdx {

Finders_t::~Finders_t() noexcept(false) {
  try {
    m_finders.Clear();
  } catch (...) {
  }
}

void Finders_t::Add(FinderIntf_t* finder) { m_finders.PushBack(finder); }

glo::SmartPtr_t<Finders_t> CreateDefaultFinders(bool quickSearch) {
  glo::SmartPtr_t<Finders_t> finders(new Finders_t);
  finders->Add(new UsbFinder_t);
  finders->Add(new PalmDeviceFinder_t);
  finders->Add(new WindowsMobileDeviceFinder_t);
  finders->Add(new DataCardDeviceFinder_t);
  finders->Add(new AviationDataCardDeviceFinder_t(false));
  finders->Add(new KorvexMassStorageFinder_t);
  finders->Add(new ProxyKorvexMassStorageFinder_t);
  finders->Add(new RemovableMediaFinder_t(true));
  finders->Add(new TavrinProxyDeviceFinder_t);
  finders->Add(new MobilePcDeviceFinder_t);
  finders->Add(new SymbianDeviceFinder_t);
  if (spo::GetSerialPortSettings().DoSerial().Get()) {
    SerialFinder_t serial(quickSearch);
    finders->Add(new SerialFinder_t(std::move(serial)));
  }
  return finders;
}

std::uint32_t GetRegionTransferSize(const tdb::LeafRegion_t& region, bool routeCalcData,
                                    const tdb::ProductDir_t& products) {
  const std::uint32_t size = region.GetSize();
  if (routeCalcData && !products.Find(region.GetProductId()).GetRecord().routingWithheld) return size;
  // One product counts a routing subfile twice, so the routing size can
  // pass the region's: the size stops at nothing then.
  const std::uint64_t routing = region.GetRoutingSize();
  return routing >= size ? 0 : static_cast<std::uint32_t>(size - routing);
}

std::uint32_t GetRegionTransferSize(const tdb::LeafRegion_t& region) {
  return GetRegionTransferSize(region, GetDeviceSettings().routeCalcData.Get(), tdb::ProductDir_t::Instance());
}

}  // namespace kdx
