#pragma once
// What the wizard's pages share about one run: the unit and how it is
// reached, its products, what the server or the offline package offers,
// the user's choices, and the sheet's rules over them (the main update, the
// licences still to accept, the selected updates that carry notes). No
// window code: the pages of app/ read and write it, the tests drive it.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PWY_AutomaticTransfer.h"
#include "glo/GLO_Optional.h"
#include "upd/UPD_UnitFirmwareUpdate.h"

namespace app {

// The sheet's pages in index order, the first shown first.
enum class PageId_t : int {
  kWelcome = 0,
  kUnitSelection = 1,
  kSystemNotes = 2,
  kSysChangeHistory = 3,
  kUpdates = 4,
  kNotes = 5,
  kLicense = 6,
  kError = 7,
  kReInstall = 8,
  kStatusAndFinish = 9,
  kMultipleUpdates = 10,
  kPerformMultipleUpdates = 11,
  kMultipleLicenses = 12,
};
inline constexpr int kPageCount = 13;
inline constexpr std::uint8_t kSystemSoftwareRegion = 14;

// A software part a unit reports of itself.
struct UnitSoftwarePart_t {
  // Its own part number, the second the unit reports.
  std::string partNumber;
  std::string name;
  std::uint8_t regionId = 0;
  // Hundredths: 230 is version 2.30.
  std::int16_t version = 0;
  // The first part number it reports: another one when the part is to
  // change into other software.
  std::string firstPartNumber{};
};

struct WizardData_t {
  std::vector<upd::UnitProduct_t> unitProducts;
  // The offers that hold at least one update file, in reply order.
  std::vector<upd::UnitFirmwareUpdate_t> updateList;
  std::vector<upd::UnitFirmwareUpdate_t> selectedUpdates;
  // The offer for the unit's own part number whose first file is for its
  // system software; empty until one is found.
  std::optional<upd::UnitFirmwareUpdate_t> mainUpdate;
  UnitConnection_t unitConnection;
  bool hasUnit = false;
  glo::Optional_t<std::string> unitPartNumber;
  std::vector<UnitSoftwarePart_t> unitSoftwareParts;
  bool licenseAccepted = false;
  bool selfUpdate = false;
  // The licence locations the multiple-licences page still has to show, in
  // byte order.
  std::set<std::string> licenseSet;

  // Keeps the offers that hold files, then FindMainUpdate.
  void SetUpdates(const std::vector<upd::UnitFirmwareUpdate_t>& list);
  // The last offer for the unit part number (which must be set) whose
  // first file is for region 14; none: the main update stays as it was.
  void FindMainUpdate();
  bool HasPendingUpdates() const;
  // The main update's first file, null when there is no main update.
  const upd::UnitUpdateFile_t* GetMainFile() const;
  void CollectLicenses();
  // Two distinct licences or more; exactly one unless it is the main
  // update's licence already accepted.
  bool NeedsLicenseAgreement();
  // The next (previous) selected update after (before) the position whose
  // first file carries notes; nothing when there is none.
  std::optional<std::size_t> NextSelectedUpdate(std::optional<std::size_t> after) const;
  std::optional<std::size_t> PreviousSelectedUpdate(std::size_t before) const;
  // The products of the unit's other software parts, after the parts were
  // de-duplicated (empty part numbers, "?" and "*" dropped) and kept in
  // unitSoftwareParts; the transfer type is the first product's.
  void ReplaceProductsByParts(const std::vector<UnitSoftwarePart_t>& parts);
  // The records of the update list the multiple updates page offers, by
  // index: those of a software part of the unit (the first whose own part
  // number is the record's) whose first file is newer than the part's
  // version, or any version when the part's two part numbers differ.
  std::vector<std::size_t> OfferedUpdates() const;
};

// The unit's system software region of an installed version in
// hundredths: version / 100 and version % 100 (toward zero), "Release".
upd::UnitRegion_t MakeSystemRegion(std::int16_t version);
// "006-B", the product id padded to four digits, "-00".
std::string BuildPartNumber(std::uint32_t productId);
// The description cut before " Software", else before " software", else
// whole (the search keeps letter case).
std::string UnitNameFromDescription(const std::string& description);
// The offer's version against the region: <0 older, 0 equal, >0 newer,
// major number first, then minor.
int CompareVersions(const upd::UnitRegion_t& offered, const upd::UnitRegion_t& installed);

// The multiple updates page's text for a mode when it has nothing to list.
unsigned MultipleUpdatesModeText(int mode);

}  // namespace app
