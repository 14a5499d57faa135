#pragma once
// The storage locations of a Pocket PC that a map set can go to, and the
// size texts the options window shows for them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ppd/PPD_Device.h"
#include "ppd/PPD_Exception.h"

namespace ppd {

// Kilobytes rounded below 1000 KB ("999 KB"), megabytes with two decimals
// below 10000 KB ("0.98 MB"), with one from there on ("10.0 MB").
std::wstring FormatSize(std::uint64_t bytes);

// The text a failure of the handheld shows the user: 8214 when it cannot be
// found, 8215 for a map library of another version, 8216 for the rest.
std::wstring FailureText(const Exception_t& failure);

// The locations of one kind (1 for maps, 2 for custom points of interest).
class DeviceLocationList_t {
 public:
  // How a failure while the list is filled reaches the user.
  using Report_t = std::function<void(const std::wstring& text)>;

  DeviceLocationList_t(Device_t& device, bool freeSpaceMode, std::uint8_t kind, Report_t report);
  // Asks the handheld again; a failure is reported and leaves the list empty.
  void Refresh();

  const std::vector<ZelStorageLocation_t>& GetLocations() const { return m_locations; }
  std::vector<const LocationIntf_t*> GetInterfaces() const;
  bool IsFreeSpaceMode() const { return m_freeSpaceMode; }

 private:
  std::vector<ZelStorageLocation_t> m_locations;
  Device_t& m_device;
  bool m_freeSpaceMode;
  std::uint8_t m_kind;
  Report_t m_report;
};

// The row a list of names selects: the first equal to the remembered name,
// else row 0.
std::size_t SelectRow(const std::vector<std::wstring>& names, const std::wstring& remembered);

// The size a row shows: free plus used space in free-space mode (empty
// without a free space), used space otherwise.
std::wstring SizeText(const LocationIntf_t& location, bool freeSpaceMode);

}  // namespace ppd
