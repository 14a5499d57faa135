#pragma once
// The user's stored road and area avoidances, below the key
// "RouteAvoidances" of the maker's common key:
//
//   Roads\<id>                  "Name" (REG_SZ), "ProductId" (REG_DWORD),
//                               "StartLat", "StartLon", "StopLat", "StopLon"
//   Roads\<id>\Polyline\<nnnnnnnnn>    "Lat", "Lon"
//   Roads\<id>\Avoidances\<nnnnnnnnn>  "MapId", "LinkId", "StartNodeId",
//                                      "StopNodeId" (REG_DWORD)
//   Areas\<id>                  "Name"
//   Areas\<id>\Box\NE, \Box\SW  "Lat", "Lon"
//
// Latitudes and longitudes are REG_BINARY of 4 bytes (signed semicircles).
// <id> is the time of adding in seconds since 1970, "_" and the smallest
// number that makes the name new; <nnnnnnnnn> is the element's index in nine
// digits. There is no count: every sub-key is an avoidance, whoever wrote it.
//
// Nothing is cached: every operation goes to the registry and every change is
// written at once. Reading repairs what it reads: a missing value or one of
// the wrong type or size reads as 0 or empty and is written so, and missing
// sub-keys are created. An index counts the sub-keys in the order of their
// names read as numbers, so "<t>_10" follows "<t>_2" and a nine-digit time
// comes before a ten-digit one; the names stay as they were written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_RegKey.h"

namespace art {

namespace impl {

// What the two lists share: the key of the list, the entries in index
// order, new entry names, and emptying.
class AvoidanceKeys_t {
 public:
  // Seconds since 1970 (a test replaces the clock).
  using Clock_t = std::function<std::int32_t()>;

  // Opens or creates the list's key below the "RouteAvoidances" key.
  AvoidanceKeys_t(const win::RegKey_t& avoidancesKey, const std::wstring& listName, Clock_t clock);

  const win::RegKey_t& GetKey() const { return m_key; }
  std::size_t GetCount() const { return m_key.GetSubKeyCount(); }
  bool IsEmpty() const { return GetCount() == 0; }
  // Deletes every entry with everything below it; the list's key stays.
  void Clear() const;
  // The names of the entries in index order.
  std::vector<std::wstring> GetEntryNames() const;
  // The index-th entry; an index not below the count is glo::Assert_t.
  win::RegKey_t OpenEntry(std::size_t index) const;
  // Creates the entry of a new avoidance: the time of now and the smallest
  // free number.
  win::RegKey_t CreateEntry() const;

 private:
  win::RegKey_t m_key;
  Clock_t m_clock;
};

}  // namespace impl

// The current time in seconds since 1970.
std::int32_t CurrentTime();

class RegistryAvoidances_t : public vdb::RouteAvoidancesIntf_t {
 public:
  explicit RegistryAvoidances_t(const win::RegKey_t& avoidancesKey,
                                impl::AvoidanceKeys_t::Clock_t clock = &CurrentTime);

  void Clear() override { m_roads.Clear(); }
  bool IsEmpty() const override { return m_roads.IsEmpty(); }
  // The first avoidance of the name, ignoring letter case in the user's
  // locale, goes.
  bool Remove(const std::wstring& name) override;
  bool Contains(const std::wstring& name) const override;
  void Add(const std::wstring& name, std::uint32_t productId, const geo::Position_t& start,
           const geo::Position_t& stop, const geo::Polyline_t& polyline,
           const vdb::RouteAvoidanceList_t& links) override;
  std::wstring GetName(std::size_t index) const override;
  // A stored latitude out of range raises glo::OutOfRange_t.
  vdb::RoadAvoidance_t GetAvoidance(std::size_t index) const override;
  bool Rename(const std::wstring& oldName, const std::wstring& newName) override;
  std::size_t GetCount() const override { return m_roads.GetCount(); }

  const win::RegKey_t& GetKey() const { return m_roads.GetKey(); }

 private:
  // The first avoidance of the name in index order; false when none has it.
  bool Find(const std::wstring& name, win::RegKey_t& entry) const;

  impl::AvoidanceKeys_t m_roads;
};

class RegistryAreaAvoidances_t : public vdb::RouteAreaAvoidancesIntf_t {
 public:
  explicit RegistryAreaAvoidances_t(const win::RegKey_t& avoidancesKey,
                                    impl::AvoidanceKeys_t::Clock_t clock = &CurrentTime);

  void Clear() override { m_areas.Clear(); }
  bool IsEmpty() const override { return m_areas.IsEmpty(); }
  // The corners as stored, north-east first, without reordering.
  vdb::AreaAvoidance_t GetBox(std::size_t index) const override;
  // An empty box has no corners to store: glo::OutOfRange_t before anything
  // is written.
  void Add(const std::wstring& name, const geo::Box_t& box) override;
  std::size_t GetCount() const override { return m_areas.GetCount(); }

  const win::RegKey_t& GetKey() const { return m_areas.GetKey(); }

 private:
  impl::AvoidanceKeys_t m_areas;
};

}  // namespace art
