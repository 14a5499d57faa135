#pragma once
// What the device finders ask of the platforms they search: the USB
// receivers' device paths, the data-card programmers, the Palm desktop, the
// remote API of Windows Mobile handhelds, the phone library, the opening of
// device descriptions and the devices of the kinds whose classes come with
// their platforms. The finders keep their own logic over these; tests put
// their own in its place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "thr/THR_CancelRequested.h"

namespace kdx {

class Device_t;

// A connection to a handheld through the remote API; closed by its
// destructor (failures while closing are swallowed by the back end).
class RemoteApiIntf_t {
 public:
  virtual ~RemoteApiIntf_t() = default;
  // Whether a remote file search on the path finds an entry.
  virtual bool FileExists(const std::wstring& path) = 0;
};

struct FinderBackEnds_t {
  // The device paths of the receivers' USB interface class.
  std::function<std::vector<std::wstring>()> usbDevicePaths;
  // The paths of the connected map and aviation card programmers.
  std::function<std::vector<std::wstring>(thr::CancelRequested_t&)> dataCardProgrammers;
  std::function<std::vector<std::wstring>(thr::CancelRequested_t&)> aviationCardProgrammers;
  // Opens the programmer's card as an aviation card and reads its unit id,
  // which a card without one is given then: usb::DataCardMissing_t without
  // a card, the card's other failures as they come.
  std::function<std::uint32_t(const std::wstring& deviceName)> readAviationCardUnitId;
  // The HotSync users sorted by name, or nothing when the Palm desktop
  // libraries do not load.
  std::function<std::optional<std::vector<std::wstring>>()> palmUsers;
  // A remote-API connection, or null when no handheld folder is set (nothing
  // is then asked of the remote API) or the connection does not open.
  std::function<std::unique_ptr<RemoteApiIntf_t>()> openRemoteApi;
  // The ids of the connected phones that carry a device description, or
  // nothing when the phone library does not load.
  std::function<std::optional<std::vector<std::wstring>>()> phoneIds;
  // The opening test of a description path: found, and read by the
  // description factory.
  std::function<bool(const std::wstring& descriptionPath)> descriptionOpens;

  // The devices of the kinds whose classes come with their platforms; each
  // returns a new device the caller owns.
  std::function<Device_t*(const std::wstring& userName)> makePalm;
  std::function<Device_t*(const std::wstring& descriptionPath)> makeWindowsMobile;
  std::function<Device_t*()> makePocketPc;
  // (root, display name, description path).
  std::function<Device_t*(const std::wstring& root, const std::wstring& name, const std::wstring& descriptionPath)>
      makeMassStorage;
  // (display name, description path): the mobile-PC application's form.
  std::function<Device_t*(const std::wstring& name, const std::wstring& descriptionPath)> makeMobilePc;
  std::function<Device_t*(const std::wstring& phoneId)> makePhone;
};

// The program's back ends.
const FinderBackEnds_t& GetFinderBackEnds();
// Replaces them (empty members keep the program's own) and returns what was
// there before.
FinderBackEnds_t SetFinderBackEnds(FinderBackEnds_t backEnds);

}  // namespace kdx
