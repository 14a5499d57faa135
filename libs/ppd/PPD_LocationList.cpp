/*
 * Fills a list of storage locations from the device and turns sizes and failures into texts for
 * the user. Device failures end in the refresh, which maps them to a resource text and hands that
 * to the report callback. The size and row helpers keep no state.
 */
#include "ppd/PPD_LocationList.h"

#include <cstdio>
#include <utility>

#include "glo/GLO_Format.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace ppd {

namespace {

constexpr unsigned kTextNotFound = 8214;
constexpr unsigned kTextOtherVersion = 8215;
constexpr unsigned kTextCommunication = 8216;
constexpr unsigned kTextKilobytes = 8217;
constexpr unsigned kTextMegabytes = 8218;

std::wstring Text(unsigned id, const std::vector<std::wstring>& args) {
  return glo::FormatString(win::ResourceString_t(id, __FILE__, __LINE__).Get(), args, __FILE__, __LINE__);
}

std::wstring Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

std::wstring FormatSize(std::uint64_t bytes) {
  // Adding 512 rounds to the nearest kilobyte: 1,023,487 bytes give 999 and stay in KB, one byte
  // more gives 1000 and shows as 0.98 MB.
  const std::uint64_t kilobytes = (bytes + 512) >> 10;
  if (kilobytes < 1000) return Text(kTextKilobytes, {std::to_wstring(kilobytes)});
  const double megabytes = static_cast<double>(bytes) / 1048576.0;
  // The unit and decimals follow the rounded kilobytes, but the number comes from the exact bytes:
  // 10,240,000 bytes are 10000 KB and show as 9.8.
  return Text(kTextMegabytes, {Fixed(megabytes, kilobytes < 10000 ? 2 : 1)});
}

std::wstring FailureText(const Exception_t& failure) {
  if (dynamic_cast<const InitializationError_t*>(&failure))
    return Text(kTextNotFound, {failure.GetDeviceName()});
  if (dynamic_cast<const UnknownApiVersion_t*>(&failure))
    return Text(kTextOtherVersion, {failure.GetDeviceName(), win::GetAppMetaData().GetProductName()});
  return Text(kTextCommunication, {failure.GetDeviceName()});
}

DeviceLocationList_t::DeviceLocationList_t(Device_t& device, bool freeSpaceMode, std::uint8_t kind, Report_t report)
    : m_device(device), m_freeSpaceMode(freeSpaceMode), m_kind(kind), m_report(std::move(report)) {
  // The callback can therefore run before the constructor has returned.
  Refresh();
}

void DeviceLocationList_t::Refresh() {
  m_locations.clear();
  try {
    m_device.GetStorageLocations(m_locations, m_kind);
  } catch (const InitializationError_t& failure) {
    // The device appends to the list, so entries added before the throw have to go.
    m_locations.clear();
    if (m_report) m_report(FailureText(failure));
  } catch (const UnknownApiVersion_t& failure) {
    m_locations.clear();
    if (m_report) m_report(FailureText(failure));
  } catch (const Error_t& failure) {
    m_locations.clear();
    if (m_report) m_report(FailureText(failure));
  }
}

std::vector<const LocationIntf_t*> DeviceLocationList_t::GetInterfaces() const {
  std::vector<const LocationIntf_t*> out;
  // The pointers refer into m_locations and are valid only until the next Refresh.
  for (const ZelStorageLocation_t& location : m_locations) out.push_back(&location);
  return out;
}

std::size_t SelectRow(const std::vector<std::wstring>& names, const std::wstring& remembered) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == remembered) return i;
  // An empty list also gives 0, so the caller must check that the row exists.
  return 0;
}

std::wstring SizeText(const LocationIntf_t& location, bool freeSpaceMode) {
  if (!freeSpaceMode) return FormatSize(location.GetUsedSpace());
  const std::optional<std::uint64_t> free = location.GetFreeSpace();
  if (!free) return {};
  return FormatSize(*free + location.GetUsedSpace());
}

}  // namespace ppd
