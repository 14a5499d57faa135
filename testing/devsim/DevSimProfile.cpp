/*
 * Builds the ready-made receivers that the simulator can play and finds them by name. Each builder
 * fills a plain Profile, and some start from another one: the USB unit copies the newer unit and
 * changes a few fields, so an edit to the newer unit reaches it and the units built on it.
 * Capability lists are written as text and parsed into entries.
 */
#include "devsim/DevSimProfile.h"

#include <sstream>

#include "devsim/DevSimFitness.h"

namespace devsim {

// Splits at white space and keeps order and duplicates. A malformed word is dropped without a
// sign, so a typing slip in a list only shows as a missing entry.
std::vector<Capability> Capabilities(const std::string& list) {
  std::vector<Capability> out;
  std::istringstream words(list);
  std::string word;
  while (words >> word)
    if (auto entry = ParseCapability(word)) out.push_back(*entry);
  return out;
}

// A unit that sends no list has no capability, even if its profile holds some. A malformed name
// also gives false.
bool Profile::Has(const std::string& capability) const {
  auto wanted = ParseCapability(capability);
  if (!wanted || !sendsList) return false;
  for (const auto& entry : capabilities)
    if (entry == *wanted) return true;
  return false;
}

Profile OldUnitProfile() {
  Profile p;
  p.name = "old";
  p.productId = 13;
  // Versions are in hundredths: 250 is the 2.50 of the description.
  p.softwareVersion = 250;
  p.descriptions = {"Handheld Software Version 2.50"};
  p.sendsList = false;
  p.unitId = 1300250;
  return p;
}

Profile ClassicUnitProfile() {
  Profile p;
  p.name = "classic";
  p.productId = 111;
  p.softwareVersion = 330;
  p.descriptions = {"Trailmate Software Version 3.30", "Basemap 2.00"};
  // D103 stands twice, after A100 and again after A201, because the list goes to the host in this
  // order.
  p.capabilities = Capabilities("P000 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501 A600 D600 A700 D700");
  p.unitId = 11100330;
  // The last value, -1, leaves the status byte out of the answer; the newer unit sends it as 0.
  p.regionInfo = {1, 2048, 8u << 20, -1};
  return p;
}

Profile NewerUnitProfile() {
  Profile p;
  p.name = "newer";
  p.productId = 420;
  p.softwareVersion = 510;
  p.descriptions = {"Summit Software Version 5.10", "English voice"};
  p.capabilities = Capabilities(
      "P000 L001 T001 A010 A100 D110 A101 D120 A201 D202 D110 D210 A302 D312 D302 A400 D110 A500 D501 A600 D600 A601 "
      "A700 D700 A900 A914 A001");
  p.unitId = 42000510;
  p.unitName = "Summit";
  p.regionInfo = {3, 4000, 256u << 20, 0};
  p.inventory = {{1, 510, 0x01, "006B04200", "006B04200", "Summit Software"},
                 {2, 200, 0x04, "006B04201", "006B04201", "Basemap"}};
  p.disconnectTimeout = 30;
  p.initFixData = Bytes("\x01\x02\x34\x12", 4);
  return p;
}

// Fields not set here, such as capabilities, region info and inventory, stay those of the newer
// unit.
Profile UsbUnitProfile() {
  Profile p = NewerUnitProfile();
  p.name = "usb";
  p.productId = 520;
  p.descriptions = {"Roadster Software Version 5.10"};
  p.unitId = 52000510;
  p.unitName = "Roadster";
  p.usb = true;
  return p;
}

Profile UnitSoftwareProfile() {
  Profile p;
  p.name = "software";
  p.productId = 67;
  p.softwareVersion = 250;
  p.descriptions = {"Wayfarer Software Version 2.50"};
  p.capabilities = Capabilities("P000 L001 T001 A010 A100 D110 A201 D202 D110 D210 A302 D312 D302 A908 D911 A912 D912");
  p.unitId = 6700250;
  p.unitName = "Wayfarer";
  p.regionInfo = {5, 4000, 8u << 20, 0};
  // The fourth value, 0, accepts an update of whatever size; the fifth is the version reported
  // afterwards, so region 14 goes from 250 to 260.
  p.softwareRegions = {{3, 250, 1u << 20, 0, 260}, {12, 100, 64u << 10, 0, 110}, {14, 250, 4u << 20, 0, 260}};
  // The first value of an entry must equal a region id above, since the inventory answer looks up
  // the installed version by it.
  p.inventory = {{3, 250, 0x03, "006B00670", "006B00670", "Wayfarer Software"},
                 {12, 100, 0x03, "006B00671", "006B00671", "Boot Code"},
                 {14, 250, 0x03, "006B00672", "006B00672", "System Software"}};
  return p;
}

std::vector<std::string> ProfileNames() {
  return {"old", "classic", "newer", "usb", "software", "pictures", "fitness-lap", "fitness-run", "fitness-run-d1010", "fitness-other"};
}

// Goes by the names written here, not by the name field of a profile. A new unit has to be added
// both here and to ProfileNames.
std::optional<Profile> ProfileByName(const std::string& name) {
  if (name == "old") return OldUnitProfile();
  if (name == "classic") return ClassicUnitProfile();
  if (name == "newer") return NewerUnitProfile();
  if (name == "usb") return UsbUnitProfile();
  if (name == "software") return UnitSoftwareProfile();
  if (name == "pictures") return PictureUnitProfile();
  if (name == "fitness-lap") return FitnessLapUnitProfile();
  if (name == "fitness-run") return FitnessRunUnitProfile(false);
  if (name == "fitness-run-d1010") return FitnessRunUnitProfile(true);
  if (name == "fitness-other") return FitnessOtherUnitProfile();
  return std::nullopt;
}

}  // namespace devsim
