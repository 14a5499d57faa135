#include "art/ART_RegistryAvoidances.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_Time.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"

namespace art {

namespace {

const wchar_t* const kName = L"Name";
const wchar_t* const kLat = L"Lat";
const wchar_t* const kLon = L"Lon";

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The order of two (case-folded) names whose runs of digits count as
// numbers: "9_0" < "10_0" and "1_2" < "1_10". Leading zeros do not count.
int CompareAsNumbers(const std::wstring& a, const std::wstring& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t aEnd = i, bEnd = j;
      while (aEnd < a.size() && IsDigit(a[aEnd])) ++aEnd;
      while (bEnd < b.size() && IsDigit(b[bEnd])) ++bEnd;
      while (i + 1 < aEnd && a[i] == L'0') ++i;
      while (j + 1 < bEnd && b[j] == L'0') ++j;
      if (aEnd - i != bEnd - j) return aEnd - i < bEnd - j ? -1 : 1;
      for (; i < aEnd; ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

// The names of the sub-keys in the order of CompareAsNumbers; names equal
// by it keep the registry's order.
std::vector<std::wstring> SubKeysInNumberOrder(const win::RegKey_t& key) {
  const std::uint32_t count = key.GetSubKeyCount();
  std::vector<std::pair<std::wstring, std::wstring>> names;  // folded, as stored
  names.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::wstring name = win::RegKey_t(key, i, win::RegKey_t::KeyReader_t()).GetName();
    names.emplace_back(win::FoldRegName(name), std::move(name));
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return CompareAsNumbers(a.first, b.first) < 0; });
  std::vector<std::wstring> ordered;
  ordered.reserve(names.size());
  for (auto& entry : names) ordered.push_back(std::move(entry.second));
  return ordered;
}

// A value read through a typed registry value: missing, or of the wrong type
// or size, it reads as the fallback, which is written at once.
template <class T>
T ReadRepaired(const win::RegKey_t& key, const wchar_t* name, const T& fallback) {
  if constexpr (std::is_same_v<T, std::wstring>) {
    try {
      return win::RegValue_t<std::wstring>(key, name, fallback).Get();
    } catch (const win::RegError_t& e) {
      // 0: another type or too short; 234: too long. Anything else is a
      // failure of the registry itself.
      if (e.GetErrorCode() != 0 && e.GetErrorCode() != 234) throw;
      key.SetStringValue(name, fallback);
      return fallback;
    }
  } else {
    return win::RegValue_t<T>(key, name, fallback).Get();
  }
}

std::uint32_t ReadId(const win::RegKey_t& key, const wchar_t* name) {
  return static_cast<std::uint32_t>(ReadRepaired<unsigned long>(key, name, 0));
}

void WriteId(const win::RegKey_t& key, const wchar_t* name, std::uint32_t value) {
  win::impl::WriteRegValue<unsigned long>(key, name, value);
}

geo::Position_t ReadPosition(const win::RegKey_t& key, const wchar_t* latName, const wchar_t* lonName) {
  const int lat = ReadRepaired<int>(key, latName, 0);
  const int lon = ReadRepaired<int>(key, lonName, 0);
  return geo::Position_t(lat, lon);
}

void WritePosition(const win::RegKey_t& key, const wchar_t* latName, const wchar_t* lonName,
                   const geo::Position_t& position) {
  win::impl::WriteRegValue<int>(key, latName, position.GetLatitude());
  win::impl::WriteRegValue<int>(key, lonName, position.GetLongitude());
}

// "000000000", "000000001", ...
std::wstring ElementName(std::size_t index) {
  std::wstring digits = std::to_wstring(index);
  if (digits.size() < 9) digits.insert(0, 9 - digits.size(), L'0');
  return digits;
}

}  // namespace

std::int32_t CurrentTime() { return glo::Time_t().GetSeconds(); }

// ---------------------------------------------------------------------------

namespace impl {

AvoidanceKeys_t::AvoidanceKeys_t(const win::RegKey_t& avoidancesKey, const std::wstring& listName, Clock_t clock)
    : m_key(avoidancesKey, listName), m_clock(std::move(clock)) {}

void AvoidanceKeys_t::Clear() const {
  // Each deletion takes the first entry; the count bounds the walk.
  for (std::uint32_t n = m_key.GetSubKeyCount(); n > 0; --n) m_key.DeleteKeyTree(std::uint32_t{0});
}

std::vector<std::wstring> AvoidanceKeys_t::GetEntryNames() const { return SubKeysInNumberOrder(m_key); }

win::RegKey_t AvoidanceKeys_t::OpenEntry(std::size_t index) const {
  const std::vector<std::wstring> names = GetEntryNames();
  glo::Assert(index < names.size(), __FILE__, __LINE__);
  return win::RegKey_t(m_key, names[index]);
}

win::RegKey_t AvoidanceKeys_t::CreateEntry() const {
  const std::wstring time = std::to_wstring(m_clock()) + L"_";
  // One of the first count + 1 numbers is free.
  const std::uint32_t count = m_key.GetSubKeyCount();
  for (std::uint32_t n = 0; n <= count; ++n) {
    const std::wstring name = time + std::to_wstring(n);
    if (!m_key.SubKeyExists(name)) return win::RegKey_t(m_key, name);
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

}  // namespace impl

// ---------------------------------------------------------------------------

RegistryAvoidances_t::RegistryAvoidances_t(const win::RegKey_t& avoidancesKey, impl::AvoidanceKeys_t::Clock_t clock)
    : m_roads(avoidancesKey, L"Roads", std::move(clock)) {}

bool RegistryAvoidances_t::Find(const std::wstring& name, win::RegKey_t& entry) const {
  const glo::NoCaseEqual_t equal;
  for (const std::wstring& entryName : m_roads.GetEntryNames()) {
    win::RegKey_t key(m_roads.GetKey(), entryName);
    if (equal(ReadRepaired<std::wstring>(key, kName, L""), name)) {
      entry = key;
      return true;
    }
  }
  return false;
}

bool RegistryAvoidances_t::Remove(const std::wstring& name) {
  win::RegBatch_t batch(m_roads.GetKey());
  win::RegKey_t entry;
  if (!Find(name, entry)) return false;
  m_roads.GetKey().DeleteKeyTree(entry.GetName());
  return true;
}

bool RegistryAvoidances_t::Contains(const std::wstring& name) const {
  win::RegBatch_t batch(m_roads.GetKey());
  win::RegKey_t entry;
  return Find(name, entry);
}

bool RegistryAvoidances_t::Rename(const std::wstring& oldName, const std::wstring& newName) {
  win::RegBatch_t batch(m_roads.GetKey());
  win::RegKey_t entry;
  if (!Find(oldName, entry)) return false;
  entry.SetStringValue(kName, newName);
  return true;
}

void RegistryAvoidances_t::Add(const std::wstring& name, std::uint32_t productId, const geo::Position_t& start,
                               const geo::Position_t& stop, const geo::Polyline_t& polyline,
                               const vdb::RouteAvoidanceList_t& links) {
  win::RegBatch_t batch(m_roads.GetKey());
  const win::RegKey_t entry = m_roads.CreateEntry();
  const win::RegKey_t points(entry, L"Polyline");
  const win::RegKey_t linkKeys(entry, L"Avoidances");
  entry.SetStringValue(kName, name);
  WriteId(entry, L"ProductId", productId);
  WritePosition(entry, L"StartLat", L"StartLon", start);
  WritePosition(entry, L"StopLat", L"StopLon", stop);
  const geo::Polyline_t::Points_t& positions = polyline.GetPoints();
  for (std::size_t j = 0; j < positions.size(); ++j)
    WritePosition(win::RegKey_t(points, ElementName(j)), kLat, kLon, positions[j]);
  for (std::size_t j = 0; j < links.size(); ++j) {
    const win::RegKey_t link(linkKeys, ElementName(j));
    WriteId(link, L"MapId", links[j].mapId);
    WriteId(link, L"LinkId", links[j].linkId);
    WriteId(link, L"StartNodeId", links[j].startNodeId);
    WriteId(link, L"StopNodeId", links[j].stopNodeId);
  }
}

std::wstring RegistryAvoidances_t::GetName(std::size_t index) const {
  win::RegBatch_t batch(m_roads.GetKey());
  return ReadRepaired<std::wstring>(m_roads.OpenEntry(index), kName, L"");
}

vdb::RoadAvoidance_t RegistryAvoidances_t::GetAvoidance(std::size_t index) const {
  win::RegBatch_t batch(m_roads.GetKey());
  const win::RegKey_t entry = m_roads.OpenEntry(index);
  const win::RegKey_t points(entry, L"Polyline");
  const win::RegKey_t linkKeys(entry, L"Avoidances");
  vdb::RoadAvoidance_t road;
  road.name = ReadRepaired<std::wstring>(entry, kName, L"");
  road.productId = ReadId(entry, L"ProductId");
  road.start = ReadPosition(entry, L"StartLat", L"StartLon");
  road.stop = ReadPosition(entry, L"StopLat", L"StopLon");
  for (const std::wstring& pointName : SubKeysInNumberOrder(points))
    road.polyline.Append(ReadPosition(win::RegKey_t(points, pointName), kLat, kLon));
  for (const std::wstring& linkName : SubKeysInNumberOrder(linkKeys)) {
    const win::RegKey_t key(linkKeys, linkName);
    vdb::RouteAvoidance_t link;
    link.mapId = ReadId(key, L"MapId");
    link.linkId = ReadId(key, L"LinkId");
    link.startNodeId = ReadId(key, L"StartNodeId");
    link.stopNodeId = ReadId(key, L"StopNodeId");
    road.links.push_back(link);
  }
  return road;
}

// ---------------------------------------------------------------------------

RegistryAreaAvoidances_t::RegistryAreaAvoidances_t(const win::RegKey_t& avoidancesKey,
                                                   impl::AvoidanceKeys_t::Clock_t clock)
    : m_areas(avoidancesKey, L"Areas", std::move(clock)) {}

vdb::AreaAvoidance_t RegistryAreaAvoidances_t::GetBox(std::size_t index) const {
  win::RegBatch_t batch(m_areas.GetKey());
  const win::RegKey_t entry = m_areas.OpenEntry(index);
  const win::RegKey_t box(entry, L"Box");
  vdb::AreaAvoidance_t area;
  area.name = ReadRepaired<std::wstring>(entry, kName, L"");
  const geo::Position_t northEast = ReadPosition(win::RegKey_t(box, L"NE"), kLat, kLon);
  const geo::Position_t southWest = ReadPosition(win::RegKey_t(box, L"SW"), kLat, kLon);
  area.box = geo::Box_t(northEast, southWest);
  return area;
}

void RegistryAreaAvoidances_t::Add(const std::wstring& name, const geo::Box_t& box) {
  const geo::Position_t& northEast = box.GetNorthEast();
  const geo::Position_t& southWest = box.GetSouthWest();
  win::RegBatch_t batch(m_areas.GetKey());
  const win::RegKey_t entry = m_areas.CreateEntry();
  const win::RegKey_t boxKey(entry, L"Box");
  entry.SetStringValue(kName, name);
  WritePosition(win::RegKey_t(boxKey, L"NE"), kLat, kLon, northEast);
  WritePosition(win::RegKey_t(boxKey, L"SW"), kLat, kLon, southWest);
}

}  // namespace art
