/*
 * Keeps two lookup tables over one list of symbol names: code to name for writing, and folded name
 * to code for reading. GetSymbolTable builds the first from the built-in names and the generated
 * custom ones; FoldedSymbolNames builds the second from the first, so a changed name reaches both.
 * They are built once, on first use, and not changed after that. The two directions treat the
 * unknown differently: SymbolFromName falls back to a default code, while SymbolToName throws.
 */
#include "gpxex/GPXEX_Symbol.h"

#include <unordered_map>

#include "glo/GLO_Exception.h"

namespace gpxex {

namespace {

// The names of the built-in symbols 0 to 248, in code order.
const wchar_t* const kBuiltInSymbolNames[] = {
    L"Anchor", L"Bell", L"Diamond, Green", L"Diamond, Red", L"Diver Down Flag 1",
    L"Diver Down Flag 2", L"Bank", L"Fishing Area", L"Gas Station", L"Horn",
    L"Residence", L"Restaurant", L"Light", L"Bar", L"Skull and Crossbones",
    L"Square, Green", L"Square, Red", L"Buoy, White", L"Waypoint", L"Shipwreck",
    L"Man Overboard", L"Navaid, Amber", L"Navaid, Black", L"Navaid, Blue", L"Navaid, Green",
    L"Navaid, Green/Red", L"Navaid, Green/White", L"Navaid, Orange", L"Navaid, Red", L"Navaid, Red/Green",
    L"Navaid, Red/White", L"Navaid, Violet", L"Navaid, White", L"Navaid, White/Green", L"Navaid, White/Red",
    L"Dot, White", L"Radio Beacon", L"Boat Ramp", L"Campground", L"Restroom",
    L"Shower", L"Drinking Water", L"Telephone", L"Medical Facility", L"Information",
    L"Parking Area", L"Park", L"Picnic Area", L"Scenic Area", L"Skiing Area",
    L"Swimming Area", L"Dam", L"Controlled Area", L"Danger Area", L"Restricted Area",
    L"Ball Park", L"Car", L"Hunting Area", L"Shopping Center", L"Lodging",
    L"Mine", L"Trail Head", L"Truck Stop", L"Exit", L"Flag",
    L"Circle with X", L"Mile Marker", L"Homeloop Point", L"Golf Course", L"City (Small)",
    L"City (Medium)", L"City (Large)", L"City (Capitol)", L"Amusement Park", L"Bowling",
    L"Car Rental", L"Car Repair", L"Fast Food", L"Fitness Center", L"Movie Theater",
    L"Museum", L"Pharmacy", L"Pizza", L"Post Office", L"RV Park",
    L"School", L"Stadium", L"Department Store", L"Zoo", L"Convenience Store",
    L"Live Theater", L"Scales", L"Toll Booth", L"Bridge", L"Building",
    L"Cemetery", L"Church", L"Civil", L"Crossing", L"Ghost Town",
    L"Levee", L"Military", L"Oil Field", L"Tunnel", L"Beach",
    L"Forest", L"Summit", L"Airport", L"Heliport", L"Private Field",
    L"Soft Field", L"Tall Tower", L"Short Tower", L"Glider Area", L"Ultralight Area",
    L"Parachute Area", L"Seaplane Base", L"Geocache", L"Geocache Found", L"Contact, Afro",
    L"Contact, Alien", L"Contact, Ball Cap", L"Contact, Big Ears", L"Contact, Biker", L"Contact, Bug",
    L"Contact, Cat", L"Contact, Dog", L"Contact, Dreadlocks", L"Contact, Female1", L"Contact, Female2",
    L"Contact, Female3", L"Contact, Goatee", L"Contact, Kung-Fu", L"Contact, Pig", L"Contact, Pirate",
    L"Contact, Ranger", L"Contact, Smiley", L"Contact, Spike", L"Contact, Sumo", L"Water Hydrant",
    L"Flag, Red", L"Flag, Blue", L"Flag, Green", L"Pin, Red", L"Pin, Blue",
    L"Pin, Green", L"Block, Red", L"Block, Blue", L"Block, Green", L"Bike Trail",
    L"Fishing Hot Spot Facility", L"Police Station", L"Ski Resort", L"Ice Skating", L"Wrecker",
    L"Anchor Prohibited", L"Beacon", L"Coast Guard", L"Reef", L"Weed Bed",
    L"Dropoff", L"Dock", L"Marina", L"Bait and Tackle", L"Stump",
    L"Circle, Red", L"Circle, Green", L"Circle, Blue", L"Diamond, Blue", L"Oval, Red",
    L"Oval, Green", L"Oval, Blue", L"Rectangle, Red", L"Rectangle, Green", L"Rectangle, Blue",
    L"Square, Blue", L"Letter A, Red", L"Letter A, Green", L"Letter A, Blue", L"Letter B, Red",
    L"Letter B, Green", L"Letter B, Blue", L"Letter C, Red", L"Letter C, Green", L"Letter C, Blue",
    L"Letter D, Red", L"Letter D, Green", L"Letter D, Blue", L"Number 0, Red", L"Number 0, Green",
    L"Number 0, Blue", L"Number 1, Red", L"Number 1, Green", L"Number 1, Blue", L"Number 2, Red",
    L"Number 2, Green", L"Number 2, Blue", L"Number 3, Red", L"Number 3, Green", L"Number 3, Blue",
    L"Number 4, Red", L"Number 4, Green", L"Number 4, Blue", L"Number 5, Red", L"Number 5, Green",
    L"Number 5, Blue", L"Number 6, Red", L"Number 6, Green", L"Number 6, Blue", L"Number 7, Red",
    L"Number 7, Green", L"Number 7, Blue", L"Number 8, Red", L"Number 8, Green", L"Number 8, Blue",
    L"Number 9, Red", L"Number 9, Green", L"Number 9, Blue", L"Triangle, Blue", L"Triangle, Green",
    L"Triangle, Red", L"Contact, Blonde", L"Contact, Clown", L"Contact, Glasses", L"Contact, Panda",
    L"Multi-Cache", L"Letterbox Cache", L"Puzzle Cache", L"Library", L"Ground Transportation",
    L"City Hall", L"Winery", L"ATV", L"Big Game", L"Blind",
    L"Blood Trail", L"Cover", L"Covey", L"Food Source", L"Furbearer",
    L"Lodge", L"Small Game", L"Animal Tracks", L"Treed Quarry", L"Tree Stand",
    L"Truck", L"Upland Game", L"Waterfowl", L"Water Source",
};
// A name's position is its code, so a missing or extra entry would shift the codes after it. This
// catches a wrong count but not a wrong order: swapping two names still compiles and changes what
// the codes mean in files.
static_assert(sizeof kBuiltInSymbolNames / sizeof kBuiltInSymbolNames[0] == vdb::kLastBuiltInSymbol + 1);

// The names are ASCII, so folding ASCII letters is the whole of case
// folding for them: the same in every locale, and a text with anything
// else folds to no name.
std::wstring FoldSymbolName(const std::wstring& text) {
  std::wstring folded = text;
  // Only the 26 ASCII capitals change: F is 5 past A and becomes the letter 5 past a. Digits,
  // commas, blanks and accented letters stay as they are, so "Flag, Blue" folds to "flag, blue".
  for (wchar_t& c : folded)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return folded;
}

// The keys here and the texts looked up must go through the same FoldSymbolName, or a lookup would
// miss.
const std::unordered_map<std::wstring, std::int32_t>& FoldedSymbolNames() {
  // The language runs the initialiser of a local static once, with other threads waiting for it,
  // so the finished map can be read without a lock.
  static const std::unordered_map<std::wstring, std::int32_t> folded = [] {
    std::unordered_map<std::wstring, std::int32_t> map;
    // Codes come in ascending order and emplace keeps an entry already there, so of two names that
    // fold alike the lower code would win.
    for (const auto& [code, name] : GetSymbolTable()) map.emplace(FoldSymbolName(name), code);
    return map;
  }();
  return folded;
}

}  // namespace

const SymbolTable_t& GetSymbolTable() {
  static const SymbolTable_t table = [] {
    SymbolTable_t map;
    // Index and code are the same here: 0 is "Anchor", 18 "Waypoint", 141 "Flag, Blue".
    for (std::int32_t code = 0; code <= vdb::kLastBuiltInSymbol; ++code) map.emplace(code, kBuiltInSymbolNames[code]);
    // The custom codes do not follow on from the built-in ones, so 249 to 499 have no entry. Code
    // 500 becomes "Custom 0" and 563 "Custom 63".
    for (std::int32_t code = vdb::kFirstCustomSymbol; code <= vdb::kLastCustomSymbol; ++code)
      map.emplace(code, L"Custom " + std::to_wstring(code - vdb::kFirstCustomSymbol));
    return map;
  }();
  return table;
}

std::int32_t SymbolFromName(const std::wstring& name) {
  const auto& folded = FoldedSymbolNames();
  const auto it = folded.find(FoldSymbolName(name));
  // "flag, BLUE" gives 141; the same text with a trailing blank, or an empty one, gives 18. From
  // 18 alone a caller cannot tell whether the name was known.
  return it == folded.end() ? vdb::kSymbolWaypoint : it->second;
}

std::wstring SymbolToName(std::int32_t symbol) {
  const SymbolTable_t& table = GetSymbolTable();
  const auto it = table.find(symbol);
  // Reached by codes in the gap, such as 300, by negative ones and by those above 563.
  if (it == table.end()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace gpxex
