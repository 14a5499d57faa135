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

}  // namespace

Navaid_t::Navaid_t(const Map_t& map, std::uint32_t auxReference, const AuxInfoReader_t& readAux)
    : Navaid_t(map.GetMdbContext(), auxReference, readAux) {}

Navaid_t::Navaid_t(MDB_work_area_tag_type* ctx, std::uint32_t auxReference, const AuxInfoReader_t& readAux)
    : m_auxReference(auxReference) {
  if (const int status = readAux(ctx, auxReference, m_aux)) throw MdbException_t(__FILE__, __LINE__, status);
  m_primary = m_aux.kind;
  if (m_aux.kind != 7 && m_aux.kind != 8) return;
  NavaidLight_t light;
  MDB_light_flash_sws_type flashState{};
  MDB_light_flash_type flash{};
  int status = MDB_first_light_flash(ctx, &m_aux, &flashState, &flash);
  for (int i = 0; i < kNavaidMostEntries && NavaidListGoesOn(status, __LINE__); ++i) {
    light.flashes.push_back(flash);
    status = MDB_next_light_flash(ctx, &flashState, &flash);
  }
  MDB_light_sctr_sws_type sectorState{};
  MDB_light_sctr_type sector{};
  status = MDB_first_light_sector(ctx, &m_aux, &sectorState, &sector);
  for (int i = 0; i < kNavaidMostEntries && NavaidListGoesOn(status, __LINE__); ++i) {
    light.sectors.push_back(sector);
    status = MDB_next_light_sector(ctx, &sectorState, &sector);
  }
  if (!light.sectors.empty()) m_firstSectorColour = light.sectors.front().colour;
  m_lights.push_back(std::move(light));
}

}  // namespace mpl
