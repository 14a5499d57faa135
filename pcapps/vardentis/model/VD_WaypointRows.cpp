#include "VD_WaypointRows.h"

#include "VD_CompareItemNames.h"
#include "fmt/FMT_Values.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "vdb/VDB_WaypointImages.h"
#include "vdb/VDB_WaypointType.h"
#include "win/WIN_Locale.h"

namespace vd {

namespace {

constexpr WaypointColumnSpec_t kWaypointColumns[kWaypointColumnCount] = {
    {8981, 1, 0, 50, 0},  {9060, 0, 0, 95, 75}, {9161, 2, 0, 92, 0}, {8954, 3, 0, 175, 0}, {8983, 4, 1, 74, 0},
    {8952, 5, 1, 68, 0},  {8984, 6, 1, 80, 0},  {9180, 7, 1, 80, 0}, {8985, 8, 2, 73, 0},  {9179, 9, 2, 90, 0}};

std::wstring Measure(const mat::UnitConverterIntf_t& converter, const glo::Optional_t<double>& value,
                     glo::Optional_t<int> decimals) {
  if (!value.IsSet()) return {};
  return converter.FormatWithUnit(value.Get(), true, decimals);
}

std::wstring ModifiedText(const glo::Time_t& time) {
  const unsigned locale = win::GetDateTimeLocale();
  return glo::ToWideString(fmt::DateTimeText(*fmt::MakeDateTimeFormat(time, locale)), win::GetAnsiCodePageOf(locale));
}

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Absent before present, two present ones by value.
template <class Optional>
int OrderOptional(const Optional& a, const Optional& b) {
  if (a.IsSet() != b.IsSet()) return a.IsSet() ? 1 : -1;
  return a.IsSet() ? Order(a.Get(), b.Get()) : 0;
}

int OrderText(const std::wstring& a, const std::wstring& b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int CompareWaypointValues(const vdb::Waypoint_t& a, const vdb::Waypoint_t& b, int column) {
  switch (column) {
    case kWaypointSymbol: {
      const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
      return Order(images.GetImageIndex(a.symbol), images.GetImageIndex(b.symbol));
    }
    case kWaypointComment: return OrderText(a.comment, b.comment);
    case kWaypointPosition:
      if (int o = Order(a.position.GetLatitude(), b.position.GetLatitude())) return o;
      if (int o = Order(a.position.GetLongitude(), b.position.GetLongitude())) return o;
      return OrderOptional(a.position.GetAltitude(), b.position.GetAltitude());
    case kWaypointElevation: return OrderOptional(a.position.GetAltitude(), b.position.GetAltitude());
    case kWaypointDepth: return OrderOptional(a.depth, b.depth);
    case kWaypointProximity: return OrderOptional(a.proximity, b.proximity);
    case kWaypointTemperature: return OrderOptional(a.temperature, b.temperature);
    case kWaypointDisplay:
      return OrderText(vdb::GetDisplayModeName(a.displayMode), vdb::GetDisplayModeName(b.displayMode));
    case kWaypointDateModified: return OrderOptional(a.modifiedTime, b.modifiedTime);
    case kWaypointName: return 0;
    default: throw glo::Exception_t("WaypointsListCtrl", 552);
  }
}

const WaypointColumnSpec_t& GetWaypointColumnSpec(int column) {
  glo::Assert(column >= 0 && column < kWaypointColumnCount, __FILE__, __LINE__);
  return kWaypointColumns[column];
}

std::vector<vdb::WaypointId_t> CollectListedWaypoints(const vdb::Database_t& database,
                                                     const WaypointCategoryFilter_t* filter,
                                                     std::vector<const vdb::Waypoint_t*>* records) {
  std::vector<vdb::WaypointId_t> keys;
  keys.reserve(database.GetWaypoints().size());
  if (records != nullptr) {
    records->clear();
    records->reserve(database.GetWaypoints().size());
  }
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (!key.IsUserWaypoint()) continue;
    if (filter != nullptr && !filter->Accepts(key, waypoint)) continue;
    keys.push_back(key);
    if (records != nullptr) records->push_back(&waypoint);
  }
  return keys;
}

std::vector<std::wstring> MakeWaypointCells(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  std::vector<std::wstring> cells(kWaypointColumnCount);
  const mat::Units_t& units = mat::GetUnitSettings();
  cells[kWaypointName] = key.GetName().GetText();
  cells[kWaypointComment] = waypoint.comment.substr(0, waypoint.comment.find(L'\r'));
  try {
    geo::FormatPosition(cells[kWaypointPosition], waypoint.position);
    cells[kWaypointElevation] = Measure(units.GetElevationConverter(), waypoint.position.GetAltitude(), {});
  } catch (const glo::OutOfRange_t&) {
    cells[kWaypointPosition].clear();
  }
  cells[kWaypointDepth] = Measure(units.GetDepthConverter(), waypoint.depth, 1);
  cells[kWaypointProximity] = Measure(units.GetDistanceConverter(), waypoint.proximity, {});
  cells[kWaypointTemperature] = Measure(units.GetTemperatureConverter(), waypoint.temperature, 1);
  cells[kWaypointDisplay] = vdb::GetDisplayModeName(waypoint.displayMode);
  if (waypoint.modifiedTime.IsSet()) {
    try {
      cells[kWaypointDateModified] = ModifiedText(waypoint.modifiedTime.Get());
    } catch (const glo::OutOfRange_t&) {
      // a time the calendar cannot show leaves its cell empty
    }
  }
  return cells;
}

int CompareWaypoints(const vdb::WaypointId_t& a, const vdb::Waypoint_t& wa, const vdb::WaypointId_t& b,
                     const vdb::Waypoint_t& wb, int column) {
  if (column != kWaypointName) {
    if (const int order = CompareWaypointValues(wa, wb, column)) return order;
  }
  return CompareItemNames(a.GetName(), b.GetName());
}

int GetTypeAheadStart(int count, int focused, bool focusedIsSelected, bool anySelected) {
  if (count <= 0) return 0;
  if (!anySelected) return focused >= 0 && focused < count ? focused : 0;
  if (!focusedIsSelected || focused < 0) return 0;
  return focused + 1 < count ? focused + 1 : 0;
}

int FindByFirstChar(int count, int start, wchar_t typed, const std::function<const std::wstring&(int)>& name) {
  const glo::NoCaseLess_t less;
  const std::wstring one(1, typed);
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    const std::wstring& text = name(row);
    const std::wstring_view head = std::wstring_view(text).substr(0, 1);
    if (!head.empty() && !less(head, one) && !less(one, head)) return row;
  }
  return -1;
}

int FindByPrefix(int count, int start, const std::wstring& text, const std::function<const std::wstring&(int)>& name) {
  if (text.empty()) return -1;
  int best = -1;
  std::size_t bestLength = 0;
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    const std::wstring& candidate = name(row);
    if (candidate.empty() || candidate[0] != text[0]) continue;
    std::size_t common = 0;
    while (common < candidate.size() && common < text.size() && candidate[common] == text[common]) ++common;
    if (best == -1 || common > bestLength) {
      best = row;
      bestLength = common;
    }
  }
  return best;
}

}  // namespace vd
