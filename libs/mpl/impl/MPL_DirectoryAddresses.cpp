// The directory's address, European address and intersection searches: the
// first step matches the streets across the family's maps and has the
// engine compute every result of the search into the state's slots, the
// addresses moved off their street; the iterator then walks the slots.

#include <cmath>
#include <cstdint>
#include <vector>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_Utilities.h"

namespace mpl {

// The house number is converted once here, in the given code page, because the engine takes it as
// a narrow string. The map set becomes a vector, sorted and without duplicates, so that its data
// can be passed as a plain array.
AddressCriteria_t::AddressCriteria_t(const std::wstring& houseNumber, unsigned codePage, std::uint32_t street,
                                     std::uint32_t city, std::uint32_t postalCode, const std::set<std::uint32_t>& maps)
    : m_house(glo::ToNarrowString(houseNumber, codePage)),
      m_street(street),
      m_city(city),
      m_postal(postalCode),
      m_maps(maps.begin(), maps.end()) {}

EuroAddressCriteria_t::EuroAddressCriteria_t(const std::wstring& houseNumber, unsigned codePage,
                                             std::uint32_t postalCode, const std::set<std::uint32_t>& maps)
    : m_house(glo::ToNarrowString(houseNumber, codePage)), m_postal(postalCode), m_maps(maps.begin(), maps.end()) {}

IntersectionCriteria_t::IntersectionCriteria_t(std::uint32_t firstStreet, std::uint32_t secondStreet,
                                               std::uint32_t city, std::uint32_t postalCode,
                                               const std::set<std::uint32_t>& maps)
    : m_first(firstStreet), m_second(secondStreet), m_city(city), m_postal(postalCode), m_maps(maps.begin(), maps.end()) {}

namespace {

constexpr std::uint32_t kIntersectionBuffer = 102400;

// The second member tells the engine whether a city limits the search: 0 with kNoPlace, 1 with a
// real city.
MDB_mdr_scope_type ScopeOfCity(std::uint32_t city) {
  return city == kNoPlace ? MDB_mdr_scope_type{kNoPlace, 0} : MDB_mdr_scope_type{city, 1};
}

std::uint16_t SlotCount(std::size_t n) {
  std::uint16_t count = 0;
  // The engine takes these counts as 16 bits. The size is capped before the cast to 32 bits, so a
  // huge one stays huge for the narrowing check; uncapped, 0x100000005 would turn into 5.
  glo::NarrowToUShort(static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7FFFFFFF)), count, __FILE__, __LINE__);
  return count;
}

// The engine's scratch line records, their points freed on every way out.
class WorkLines_t {
 public:
  explicit WorkLines_t(std::size_t n) : m_lines(n, MDB_uline_type{}) {}
  // Not copyable: two objects would hold the same points and both would clear them.
  WorkLines_t(const WorkLines_t&) = delete;
  WorkLines_t& operator=(const WorkLines_t&) = delete;
  ~WorkLines_t() {
    for (MDB_uline_type& line : m_lines) MDB_poly_clear(&line.poly);
  }
  MDB_uline_type* data() { return m_lines.data(); }
  std::size_t size() const { return m_lines.size(); }

 private:
  std::vector<MDB_uline_type> m_lines;
};

// The matches of a street in every map of the family (or of `maps`), at
// most `capacity`; a full array still gives the matches that fit. Empty
// when the engine finds none or fails.
std::vector<MDB_mdr_street_match_type> MatchStreet(MapDirectory_t& directory, std::uint32_t street,
                                                   const std::vector<std::uint32_t>& maps, std::uint32_t capacity,
                                                   MDB_mdr_scope_type scope) {
  std::vector<MDB_mdr_street_match_type> matches(capacity, MDB_mdr_street_match_type{});
  std::uint32_t count = 0;
  const int st = MDB_mdr_find_streets(directory.GetContext(), street, matches.data(), &count, capacity,
                                      maps.empty() ? nullptr : maps.data(), static_cast<std::uint32_t>(maps.size()),
                                      0, scope, 1, 0);
  // The reported count may exceed the capacity. With room for 4 and a count of 6 it becomes 4;
  // resizing to 6 would append two blank matches that look like results.
  if (st == MDB_NO_ROOM || count > capacity)
    count = capacity;
  else if (st != MDB_OK)
    count = 0;
  matches.resize(count);
  return matches;
}

// A slot without a map, or with a negative found value, marks the end of the results. The address
// searches put -1 into the first slot beforehand, so a slot the engine leaves alone reads as
// empty.
bool EmptyAddress(const MDB_mdr_ainfo_type& slot) { return slot.map == 0 || slot.address.found < 0; }
// Crossings have no found value to test, so a second road reference with all bits set marks the
// slot as empty.
bool EmptyCrossing(const MDB_mdr_iinfo_type& slot) {
  return slot.map == 0 || static_cast<std::uint32_t>(slot.crossing.road_refs[1]) == 0xFFFFFFFFu;
}

template <class State_t, class Empty_t>
bool WalkSlots(State_t& state, typename decltype(State_t::slots)::value_type& found, Empty_t empty) {
  // The walk ends at the first empty slot, even if later ones are filled. On that path neither
  // `found` nor the position changes, so another call ends the same way.
  if (state.current >= state.slots.size() || empty(state.slots[state.current])) return false;
  found = state.slots[state.current];
  state.Advance();
  return true;
}

void AssertSearchable(const MapDirectory_t& directory, std::size_t slots) {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  // At least one slot is required because the address searches write to slots[0] before calling
  // the engine.
  glo::Assert(slots >= 1, __FILE__, __LINE__);
}

// The first step of the address searches once the engine has filled the
// slots (status `st`): the positions moved, the first slot handed out.
bool FirstAddress(MapDirectory_t& directory, int st, AddressSearch_t& state, FoundAddress_t& found) {
  // The positions are moved here, once per search, because the move adds to the stored
  // coordinates: a second pass would push every address further from its street. A failed search
  // and a failed move both look like no result to the caller.
  if (st != MDB_OK || !directory.OffsetAddressPositions(state)) return false;
  state.Reset();
  return WalkSlots(state, found, EmptyAddress);
}

}  // namespace

// Moves each found address sideways from its road, to the side it lies on. It stops at the first
// empty slot, as the walk does. When a road direction can't be read it returns false with the
// earlier slots already moved, and FirstAddress then gives up the whole search.
bool MapDirectory_t::OffsetAddressPositions(AddressSearch_t& search) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kSemicircle = 2147483648.0;
  Map_t map;
  std::uint32_t mapId = 0;
  for (MDB_mdr_ainfo_type& slot : search.slots) {
    if (EmptyAddress(slot)) break;
    const std::uint32_t id = GetMapId(slot.map);
    // Consecutive slots of one map keep it open.
    if (!map.IsOpen() || id != mapId) {
      map.Close();
      map = OpenMapInFamily(m_family, id);
      mapId = id;
    }
    std::int32_t direction = 0;
    if (!map.GetRoadDirection(slot.address, direction)) return false;
    // Converts the direction from semicircle units, where 2^31 is half a turn, to radians:
    // 0x40000000 becomes pi/2.
    double a = direction / (kSemicircle / kPi);
    // A quarter turn to either side makes the angle perpendicular to the road.
    a += slot.address.side ? kPi / 2 : -kPi / 2;
    // The step is 512 coordinate units long. For direction 0 with side set the angle is pi/2, so
    // latitude stays and longitude grows by 512; with side clear longitude drops by 512.
    slot.address.lat += static_cast<std::int32_t>(512 * std::cos(a));
    slot.address.lon += static_cast<std::int32_t>(512 * std::sin(a));
  }
  return true;
}

namespace impl {

// Matches the street first, with room for as many matches as the family has maps, then lets the
// engine fill all slots in one call. A missing street ends the search without that call. Only
// unavailable media is turned into false here; other exceptions reach the caller.
bool DirectoryAddressFirst_t::operator()(MapDirectory_t& directory, const AddressCriteria_t& criteria,
                                         AddressSearch_t& state, FoundAddress_t& found) const {
  AssertSearchable(directory, state.slots.size());
  try {
    const MDB_mdr_scope_type scope = ScopeOfCity(criteria.GetCity());
    const std::vector<MDB_mdr_street_match_type> matches =
        MatchStreet(directory, criteria.GetStreet(), criteria.GetMaps(), directory.GetMapCount(), scope);
    if (matches.empty()) return false;
    const std::size_t n = state.slots.size();
    WorkLines_t work(n);
    std::vector<MDB_addr_match_type> mapResults(n, MDB_addr_match_type{});
    // Marks the first slot as empty, so a value from an earlier use of the state can't pass for a
    // result.
    state.slots[0].address.found = -1;
    const std::uint16_t workCount = SlotCount(work.size()), slotCount = SlotCount(n),
                        mapCount = SlotCount(mapResults.size());
    const int st = MDB_mdr_find_addresses(
        directory.GetContext(), matches.data(), static_cast<std::uint32_t>(matches.size()),
        criteria.GetHouseNumber().c_str(), scope, static_cast<std::int32_t>(criteria.GetPostalCode()),
        state.slots.data(), slotCount, work.data(), workCount, mapResults.data(), mapCount, 0, nullptr, 0);
    return FirstAddress(directory, st, state, found);
  } catch (const fil::MediaUnavailable_t&) {
    // The card that holds the maps was taken out: the search just ends.
    return false;
  }
}

// There is no street to match beforehand, so the house number and postal code go straight to the
// engine, which needs an extra array for its road results.
bool DirectoryEuroAddressFirst_t::operator()(MapDirectory_t& directory, const EuroAddressCriteria_t& criteria,
                                             AddressSearch_t& state, FoundAddress_t& found) const {
  AssertSearchable(directory, state.slots.size());
  try {
    const std::size_t n = state.slots.size();
    std::vector<MDB_mdr_ainfo_type> roadResults(n, MDB_mdr_ainfo_type{});
    WorkLines_t work(n);
    std::vector<MDB_addr_match_type> mapResults(n, MDB_addr_match_type{});
    state.slots[0].address.found = -1;
    const std::uint16_t roadCount = SlotCount(roadResults.size()), workCount = SlotCount(work.size()),
                        slotCount = SlotCount(n), mapCount = SlotCount(mapResults.size());
    const int st = MDB_mdr_find_euro_addresses(directory.GetContext(), criteria.GetHouseNumber().c_str(),
                                               criteria.GetPostalCode(), state.slots.data(), slotCount,
                                               roadResults.data(), roadCount, work.data(), workCount,
                                               mapResults.data(), mapCount);
    return FirstAddress(directory, st, state, found);
  } catch (const fil::MediaUnavailable_t&) {
    return false;
  }
}

bool DirectoryAddressNext_t::operator()(MapDirectory_t& directory, AddressSearch_t& state,
                                        FoundAddress_t& found) const {
  (void)directory;
  // All results were computed by the first step, so the directory isn't needed and no engine call
  // is made.
  return WalkSlots(state, found, EmptyAddress);
}

// Matches both streets, then has the engine intersect the two lists of matches. If either list is
// empty there can be no crossing, and the search ends early.
bool DirectoryIntersectionFirst_t::operator()(MapDirectory_t& directory, const IntersectionCriteria_t& criteria,
                                              IntersectionSearch_t& state, FoundIntersection_t& found) const {
  AssertSearchable(directory, state.slots.size());
  try {
    // The streets are matched without a city; the city and postal code come in only with the
    // intersection call below.
    const MDB_mdr_scope_type none{kNoPlace, 0};
    const std::vector<MDB_mdr_street_match_type> first =
        MatchStreet(directory, criteria.GetFirstStreet(), criteria.GetMaps(), directory.GetMapCount(), none);
    if (first.empty()) return false;
    // The second street only in maps that hold the first.
    std::vector<std::uint32_t> maps;
    for (const MDB_mdr_street_match_type& m : first) maps.push_back(m.map);
    // The map list can't be empty here, which matters because MatchStreet passes an empty one as
    // no restriction at all.
    const std::vector<MDB_mdr_street_match_type> second = MatchStreet(
        directory, criteria.GetSecondStreet(), maps, static_cast<std::uint32_t>(first.size()), none);
    if (second.empty()) return false;
    const std::size_t n = state.slots.size();
    WorkLines_t work1(n), work2(n);
    std::vector<MDB_isect_type> mapResults(n, MDB_isect_type{});
    std::vector<std::uint8_t> buffer(kIntersectionBuffer);
    const std::uint16_t workCount = SlotCount(work1.size()), slotCount = SlotCount(n),
                        mapCount = SlotCount(mapResults.size());
    const int st = MDB_mdr_find_intersections(
        directory.GetContext(), first.data(), static_cast<std::uint32_t>(first.size()), second.data(),
        static_cast<std::uint32_t>(second.size()), ScopeOfCity(criteria.GetCity()),
        static_cast<std::int32_t>(criteria.GetPostalCode()), work1.data(), work2.data(), workCount,
        state.slots.data(), slotCount, mapResults.data(), mapCount, buffer.data(), kIntersectionBuffer);
    if (st != MDB_OK) return false;
    // Unlike addresses, crossings keep the positions the engine gave them.
    state.Reset();
    return WalkSlots(state, found, EmptyCrossing);
  } catch (const fil::MediaUnavailable_t&) {
    return false;
  }
}

bool DirectoryIntersectionNext_t::operator()(MapDirectory_t& directory, IntersectionSearch_t& state,
                                             FoundIntersection_t& found) const {
  (void)directory;
  return WalkSlots(state, found, EmptyCrossing);
}

}  // namespace impl

glo::SearchRange_t<AddressSearchIter_t> MapDirectory_t::FindAddresses(const AddressCriteria_t& criteria) {
  // The search runs through the first and next steps behind the iterator; a default-constructed
  // iterator serves as the end of the range.
  return {AddressSearchIter_t(*this, criteria), AddressSearchIter_t()};
}

glo::SearchRange_t<EuroAddressSearchIter_t> MapDirectory_t::FindEuroAddresses(const EuroAddressCriteria_t& criteria) {
  return {EuroAddressSearchIter_t(*this, criteria), EuroAddressSearchIter_t()};
}

glo::SearchRange_t<IntersectionSearchIter_t> MapDirectory_t::FindIntersections(const IntersectionCriteria_t& criteria) {
  return {IntersectionSearchIter_t(*this, criteria), IntersectionSearchIter_t()};
}

}  // namespace mpl
