#pragma once
// The updater's view of a unit and of what the update server offers it: the
// unit product records the wizard fills, the request built from them, and
// the unit firmware update records made of each answer (online or from an
// offline package). Texts are narrow (UTF-8).

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "upd/updunit3/UPDUNIT3_Binding.h"

namespace upd {

// One software region of a unit; 14 is its system software.
struct UnitRegion_t {
  std::uint8_t id = 0;
  std::uint16_t major = 0;
  // Hundredths: x.05 is minor 5.
  std::uint16_t minor = 0;
  std::string buildType = "Release";
  // "3.05": the minor number padded to at least two digits.
  std::string GetVersionText() const;
};

struct UnitProduct_t {
  std::string name;
  std::string description;
  // "Serial", "USB" or "Card".
  std::string transferType;
  // At least one; only the first is asked about.
  std::vector<UnitRegion_t> regions;
  std::string partNumber;
};

// One update the server offers for one region.
struct UnitUpdateFile_t {
  // Made of a reply's Update element. Change description and notes are URL
  // decoded; the description is cut at the first marker that names the
  // program or a file kind.
  explicit UnitUpdateFile_t(const updunit3::Update_t& update);
  // An empty offer, filled by hand (the wizard's tests).
  UnitUpdateFile_t() = default;

  // Always of build type "Release", whatever the server said.
  UnitRegion_t region;
  glo::Optional_t<std::string> additionalInfo;
  glo::Optional_t<std::string> changeDescription;
  glo::Optional_t<std::string> notes;
  std::uint32_t size = 0;  // kilobytes
  glo::Optional_t<std::string> md5Sum;
  std::string location;
  std::string description;
};

// One answer of the server matched to its unit.
struct UnitFirmwareUpdate_t {
  // Raises InvalidResponse_t carrying the part number when no product has
  // the answer's part number (compared exactly).
  UnitFirmwareUpdate_t(const updunit3::Response_t& response, const std::vector<UnitProduct_t>& products);
  // Nothing offered: the wizard's main update before one is found.
  UnitFirmwareUpdate_t() = default;

  std::string description;
  bool flag = false;
  std::string partNumber;
  std::string licenseLocation;
  glo::Optional_t<std::string> additionalInfo;
  // The region-14 file's version text; "0.0" when none is offered.
  std::string systemSoftwareVersion = "0.0";
  std::int32_t totalSize = 0;  // kilobytes
  std::vector<UnitUpdateFile_t> updateFiles;
};

// One Request per product: its part number, its transfer type and its
// first region, always as "Release". A transfer type or part number that
// breaks its rule raises glo::OutOfRange_t, an empty part number
// glo::Assert_t.
updunit3::Requests_t BuildUnitRequests(const std::vector<UnitProduct_t>& products);

// Every answer as a record, in reply order; one that no product has raises
// InvalidResponse_t and nothing is returned.
std::vector<UnitFirmwareUpdate_t> ToUnitFirmwareUpdates(const updunit3::Responses_t& responses,
                                                        const std::vector<UnitProduct_t>& products);

// The records an offline package ("Package.XML", a stored reply) gives for
// the products; answers for other units are skipped. A file that cannot be
// read, is not XML or is not a reply of the unit schema raises
// InvalidResponse_t with an empty text.
std::vector<UnitFirmwareUpdate_t> ReadOfflinePackage(const std::string& path,
                                                     const std::vector<UnitProduct_t>& products);

}  // namespace upd
