#pragma once
// What a simulated receiver is: plain data, one value for every behaviour
// that the link protocol leaves to the device.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devsim/DevSimPackets.h"

namespace devsim {

// One memory region of the unit's software.
struct SoftwareRegion {
  std::uint16_t id = 0;
  std::uint16_t version = 0;        // what the inventory reports
  std::uint64_t size = 0;           // the room the size query answers (981)
  std::uint32_t updateSize = 0;     // the bytes of a whole update; 0: whatever comes
  std::uint16_t updateVersion = 0;  // the version once an update is installed
};

// A picture the unit stores (packets 875 to 887): its list entry, name,
// 16-byte definition, palette bytes (as packet 887 carries them after the
// transfer id) and pixel bytes.
struct StoredPicture {
  std::uint16_t id = 0;
  std::uint8_t flags = 0;
  std::uint8_t category = 0;
  std::string name;
  Bytes definition;
  Bytes palette;
  Bytes pixels;
};

struct PictureCategory {
  std::uint8_t number = 0;
  std::string name;
};

// What the unit answers to command 32: the header record (tag 0 and these
// header bytes), palette records (tag 2, offset 0, colours), then its raw
// pixels in records of recordSize bytes (tag 1, offset); the tag is as wide
// as the header kind says. With stallAfter set it stops sending once that
// many pixel bytes went out. headerKind -1: the command is not answered.
struct ScreenShotScript {
  int headerKind = -1;
  Bytes header;
  std::vector<Bytes> paletteRecords;
  Bytes pixels;
  std::size_t recordSize = 240;
  std::int64_t stallAfter = -1;
};

struct Profile {
  std::string name;
  // Product data (255).
  std::uint16_t productId = 0;
  std::int16_t softwareVersion = 0;
  std::vector<std::string> descriptions;
  // The capability list (253); sendsList false: the unit sends none.
  bool sendsList = true;
  std::vector<Capability> capabilities;

  std::uint32_t unitId = 0;
  std::string unitName;
  TimeData time;
  RegionInfo regionInfo;
  std::vector<InventoryEntry> inventory;
  Bytes initFixData = Bytes("\xFF\xFF\xFF\xFF", 4);
  std::uint32_t disconnectTimeout = 0;

  // Serial line.
  std::uint32_t lineRate = 9600;       // the rate the unit starts at
  std::uint32_t acceptedRate = 0;      // answer to a rate request; 0: the rate asked for
  bool dropOnRateMismatch = false;     // bytes written at another rate are lost
  int resendMs = 1000;                 // silence before the unit sends again
  int maxSends = 3;                    // sends of one frame because of silence
  int maxNakResends = 16;              // resends of one frame after NAKs
  std::uint32_t rateAfterRegion = 0;   // the rate after a region upload; 0: the starting rate

  // Map-region upload.
  std::uint16_t regionStatus = 0;     // the 74 sent after the start
  int regionReadyDelayMs = 50;        // how long the unit prepares a region
  std::int64_t regionStopAfter = -1;  // send a 74 mid-data once this many bytes came
  std::uint16_t regionStopStatus = 5;

  // Unit software: its regions (an update of one is installed on its 45
  // only when its whole size came), the status of the checksum answer, and
  // a region during whose preparation the unit leaves the USB bus and comes
  // back ready (-1: none).
  std::vector<SoftwareRegion> softwareRegions;
  std::uint16_t checksumStatus = 0;
  int reenumerateRegion = -1;

  // File transfers (89): the 91 value; 0 means the number of data packets.
  std::uint32_t fileLimit = 0;
  std::uint16_t missingFileCode = 2;

  // USB.
  bool usb = false;
  std::uint32_t usbInterfaceVersion = 1;
  std::uint16_t usbPacketSize = 64;     // the bulk pipe's transfer unit
  std::uint32_t usbLargestPacket = 1024;  // the size reply, header included
  // The largest data a packet from the host may announce; more is refused
  // before anything is kept.
  std::uint32_t largestHostPacket = 65536;

  // Pictures: the categories (889, 891), the pictures, and the sizes of the
  // blocks the unit sends a picture in, in turn (empty: 496 bytes).
  std::vector<PictureCategory> pictureCategories;
  std::vector<StoredPicture> pictures;
  std::vector<std::size_t> pictureBlocks;
  ScreenShotScript screenshot;

  // The fitness fixture the unit holds: "lap", "run", "run-d1010", "other"
  // or none.
  std::string fitness;
  bool Has(const std::string& capability) const;
};

// An old unit without a capability list (product 13, version 2.50).
Profile OldUnitProfile();
// A unit that lists D103, D201 and D300.
Profile ClassicUnitProfile();
// A newer unit: D110, D202, D210, D312, A600, A601, A900, A914, T001, A001.
Profile NewerUnitProfile();
// A unit on USB.
Profile UsbUnitProfile();
// A unit whose software is updated by region (product 67, version 2.50):
// A908/D911 and A912/D912, regions 3, 12 and 14 in its inventory.
Profile UnitSoftwareProfile();
// A USB unit with two categories and three pictures: 1 "Splash" (2 bits,
// 2 rows of 16 pixels, 4 bytes a row), 2 "Arrow" (16 bits, orientation 1,
// 3 rows of 2 pixels, 4 bytes a row), 3 "Flag" (4 bits, 2 rows of 8 pixels)
// in a category the unit does not list.
Profile PictureUnitProfile();
// A unit of product id that answers command 32 with the script (serial
// unless usb).
Profile ScreenShotUnitProfile(std::uint16_t productId, ScreenShotScript script, bool usb);
// "old", "classic", "newer", "usb", "software", "pictures".
std::optional<Profile> ProfileByName(const std::string& name);
std::vector<std::string> ProfileNames();

std::vector<Capability> Capabilities(const std::string& list);  // "L001 A010 ..."

}  // namespace devsim
