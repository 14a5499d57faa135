/*
 * Reads a navaid's auxiliary record and, from it, its lights, each with its own flashes and
 * sectors. The constructor does all the reading: the cursor made from the main record steps
 * through the lights, and each light's record starts its flash and sector lists. An engine failure
 * throws, so no half-read navaid is left.
 */
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Navaid.h"

#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace mpl {

namespace {

// The engine stops its lists itself (at most 255 entries each); this bound
// only keeps a list that never ends from running on.
constexpr int kNavaidMostEntries = 256;

// Engine status 3 ends a list; other failures end the navaid.
bool NavaidListGoesOn(int status, unsigned line) {
  if (status == MDB_OK) return true;
  if (status == MDB_ABSENT) return false;
  throw MdbException_t(__FILE__, line, status);
}

// A linked record takes precedence; the point's detail reference is used when there is none.
std::uint32_t NavaidReference(const Point_t& point) {
  return point.HasLinkedRecord() ? static_cast<std::uint32_t>(point.linkedRecord) : point.detailReference;
}

}  // namespace

Navaid_t::Navaid_t(const Map_t& map, const Point_t& point) : Navaid_t(map.GetMdbContext(), NavaidReference(point)) {}

Navaid_t::Navaid_t(MDB_work_area_tag_type* ctx, std::uint32_t auxReference) : m_auxReference(auxReference) {
  if (const int status = MDB_read_aux_info(ctx, auxReference, &m_aux))
    throw MdbException_t(__FILE__, __LINE__, status);
  m_primary = m_aux.kind;
  MDB_light_cursor_type cursor = MDB_light_cursor(&m_aux);
  MDB_aux_info_type record{};
  for (int n = 0; n <= MDB_AUX_MOST_LIGHTS && NavaidListGoesOn(MDB_read_light(ctx, &cursor, &record), __LINE__); ++n) {
    NavaidLight_t light;
    MDB_light_flash_sws_type flashState{};
    MDB_light_flash_type flash{};
    int status = MDB_first_light_flash(ctx, &record, &flashState, &flash);
    // The status tested here comes from the first read or from the step at the end of the last
    // pass, so an entry is stored only after a successful read.
    for (int i = 0; i < kNavaidMostEntries && NavaidListGoesOn(status, __LINE__); ++i) {
      light.flashes.push_back(flash);
      status = MDB_next_light_flash(ctx, &flashState, &flash);
    }
    MDB_light_sctr_sws_type sectorState{};
    MDB_light_sctr_type sector{};
    status = MDB_first_light_sector(ctx, &record, &sectorState, &sector);
    for (int i = 0; i < kNavaidMostEntries && NavaidListGoesOn(status, __LINE__); ++i) {
      light.sectors.push_back(sector);
      status = MDB_next_light_sector(ctx, &sectorState, &sector);
    }
    m_lights.push_back(std::move(light));
  }
  // Without a light, or without a sector on the first light, the colour keeps its initial value.
  if (!m_lights.empty() && !m_lights.front().sectors.empty())
    m_firstSectorColour = m_lights.front().sectors.front().colour;
}

}  // namespace mpl
