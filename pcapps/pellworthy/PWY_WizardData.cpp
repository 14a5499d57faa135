#include "PWY_WizardData.h"

#include <cstdio>

#include "glo/GLO_Exception.h"

namespace app {

void WizardData_t::SetUpdates(const std::vector<upd::UnitFirmwareUpdate_t>& list) {
  updateList.clear();
  for (const upd::UnitFirmwareUpdate_t& update : list)
    if (!update.updateFiles.empty()) updateList.push_back(update);
  FindMainUpdate();
}

void WizardData_t::FindMainUpdate() {
  if (!unitPartNumber.IsSet()) throw glo::Assert_t(__FILE__, __LINE__);
  for (const upd::UnitFirmwareUpdate_t& update : updateList)
    if (!update.updateFiles.empty() && update.updateFiles.front().region.id == kSystemSoftwareRegion &&
        update.partNumber == unitPartNumber.Get())
      mainUpdate = update;
}

bool WizardData_t::HasPendingUpdates() const {
  for (const upd::UnitFirmwareUpdate_t& update : updateList)
    if (!update.updateFiles.empty()) return true;
  return false;
}

const upd::UnitUpdateFile_t* WizardData_t::GetMainFile() const {
  if (!mainUpdate || mainUpdate->updateFiles.empty()) return nullptr;
  return &mainUpdate->updateFiles.front();
}

void WizardData_t::CollectLicenses() {
  for (const upd::UnitFirmwareUpdate_t& update : selectedUpdates) licenseSet.insert(update.licenseLocation);
}

bool WizardData_t::NeedsLicenseAgreement() {
  CollectLicenses();
  if (licenseSet.size() >= 2) return true;
  if (licenseSet.empty()) return false;
  return !(licenseAccepted && mainUpdate && *licenseSet.begin() == mainUpdate->licenseLocation);
}

namespace {

bool CarriesNotes(const upd::UnitFirmwareUpdate_t& update) {
  return !update.updateFiles.empty() && update.updateFiles.front().notes.IsSet();
}

}  // namespace

std::optional<std::size_t> WizardData_t::NextSelectedUpdate(std::optional<std::size_t> after) const {
  for (std::size_t i = after ? *after + 1 : 0; i < selectedUpdates.size(); ++i)
    if (CarriesNotes(selectedUpdates[i])) return i;
  return std::nullopt;
}

std::optional<std::size_t> WizardData_t::PreviousSelectedUpdate(std::size_t before) const {
  for (std::size_t i = std::min(before, selectedUpdates.size()); i-- > 0;)
    if (CarriesNotes(selectedUpdates[i])) return i;
  return std::nullopt;
}

void WizardData_t::ReplaceProductsByParts(const std::vector<UnitSoftwarePart_t>& parts) {
  if (!unitPartNumber.IsSet()) throw glo::Assert_t(__FILE__, __LINE__);
  const std::string transferType = unitProducts.empty() ? std::string() : unitProducts.front().transferType;
  unitSoftwareParts.clear();
  std::set<std::string> kept;
  for (const UnitSoftwarePart_t& part : parts) {
    if (part.partNumber.empty() || part.partNumber.find_first_of("?*") != std::string::npos) continue;
    if (!kept.insert(part.partNumber).second) continue;
    unitSoftwareParts.push_back(part);
  }
  std::vector<upd::UnitProduct_t> products;
  for (const UnitSoftwarePart_t& part : unitSoftwareParts) {
    if (part.partNumber == unitPartNumber.Get()) continue;
    upd::UnitProduct_t product;
    product.name = part.name;
    product.transferType = transferType;
    product.partNumber = part.partNumber;
    upd::UnitRegion_t region = MakeSystemRegion(part.version);
    region.id = part.regionId;
    product.regions.push_back(region);
    products.push_back(product);
  }
  unitProducts = std::move(products);
}

std::vector<std::size_t> WizardData_t::OfferedUpdates() const {
  std::vector<std::size_t> offered;
  for (std::size_t index = 0; index < updateList.size(); ++index) {
    const upd::UnitFirmwareUpdate_t& record = updateList[index];
    if (record.updateFiles.empty()) continue;
    const UnitSoftwarePart_t* part = nullptr;
    for (const UnitSoftwarePart_t& candidate : unitSoftwareParts)
      if (candidate.partNumber == record.partNumber) {
        part = &candidate;
        break;
      }
    if (part == nullptr) continue;
    if (part->firstPartNumber == part->partNumber &&
        CompareVersions(record.updateFiles.front().region, MakeSystemRegion(part->version)) <= 0)
      continue;
    offered.push_back(index);
  }
  return offered;
}

unsigned MultipleUpdatesModeText(int mode) {
  switch (mode) {
    case 2: return 111;
    case 3: return 112;
    case 5: return 177;
    case 6: return 116;
    default: return 117;
  }
}

upd::UnitRegion_t MakeSystemRegion(std::int16_t version) {
  upd::UnitRegion_t region;
  region.id = kSystemSoftwareRegion;
  // A signed count: the division truncates toward zero, and the numbers
  // keep the bits the request's unsigned fields carry.
  region.major = static_cast<std::uint16_t>(version / 100);
  region.minor = static_cast<std::uint16_t>(version % 100);
  region.buildType = "Release";
  return region;
}

std::string BuildPartNumber(std::uint32_t productId) {
  char text[32];
  std::snprintf(text, sizeof text, "006-B%04u-00", static_cast<unsigned>(productId));
  return text;
}

std::string UnitNameFromDescription(const std::string& description) {
  std::size_t at = description.find(" Software");
  if (at == std::string::npos) at = description.find(" software");
  return at == std::string::npos ? description : description.substr(0, at);
}

int CompareVersions(const upd::UnitRegion_t& offered, const upd::UnitRegion_t& installed) {
  if (offered.major != installed.major) return offered.major < installed.major ? -1 : 1;
  if (offered.minor != installed.minor) return offered.minor < installed.minor ? -1 : 1;
  return 0;
}

}  // namespace app
