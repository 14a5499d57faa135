#include "map/features/MAP_NearestMap.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"
#include "map/style/MAP_CategoryTables.h"
#include "win/WIN_Event.h"

namespace map {

namespace {

constexpr std::uint32_t kLargestPointRadius = 0x7FFFFFFFu;

bool IsRoadOfIntersection(std::uint32_t category) {
  return (category >= 1 && category <= 6) || (category >= 8 && category <= 11);
}

}  // namespace

int Nearest_t::Results_t::GetCount() const {
  return static_cast<int>(type29Points.size() + points.size() + lines.size() + areas.size()) +
         (intersection.IsSet() ? 1 : 0);
}

Nearest_t::Nearest_t(const geo::Circle_t& circle, std::vector<SearchMap_t> maps, std::uint8_t resolution)
    : m_circle(circle), m_maps(std::move(maps)), m_resolution(resolution) {}

void RunPointPasses(std::uint32_t maxRadius, std::size_t maxCount,
                    const std::function<std::size_t(const PointPass_t&)>& pass) {
  PointPass_t current;
  current.radius = std::min(maxRadius, kFirstPointPassRadius);
  bool extraPassMade = false;
  for (;;) {
    const std::size_t found = pass(current);
    if (current.radius >= maxRadius) return;
    if (found >= maxCount) {
      if (extraPassMade) return;
      extraPassMade = true;
    }
    glo::Assert(current.radius <= kLargestPointRadius, __FILE__, __LINE__);
    current.inner = current.radius;
    current.radius = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{current.radius} * 2, maxRadius));
  }
}

void PollStop(const win::Event_t& stop) {
  if (stop.Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
}

void AppendNearestLine(std::vector<Nearest_t::NearestLine_t>& lines, const Nearest_t::NearestLine_t& line) {
  const bool named = std::any_of(lines.begin(), lines.end(),
                                 [&line](const Nearest_t::NearestLine_t& held) { return held.name == line.name; });
  if (!named) lines.push_back(line);
}

void RemoveIntersectionRoads(std::vector<Nearest_t::NearestLine_t>& lines) {
  const CategoryTable_t& table = GetLineCategoryTable();
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&table](const Nearest_t::NearestLine_t& line) {
                               return IsRoadOfIntersection(LookupCategory(table, line.ref.type, line.ref.subtype));
                             }),
              lines.end());
}

void KeepNearestIntersection(glo::Optional_t<Nearest_t::NearestIntersection_t>& held,
                             const Nearest_t::NearestIntersection_t& found) {
  if (found.streets.empty()) return;
  if (!held.IsSet() || found.distance <= held.Get().distance) held = found;
}

}  // namespace map
