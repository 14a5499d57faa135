#pragma once
// A navigation aid of a marine map as plain data: its auxiliary record and
// its lights, with each light's flash pattern and sectors, read once when it
// is built. The marine renderer draws the sectors; the feature properties
// describe the light.

#include <cstdint>
#include <vector>

#include "mpl/MDB_pub_light.h"

namespace mpl {

class Map_t;
struct Point_t;

struct NavaidLight_t {
  std::vector<MDB_light_flash_type> flashes;
  // Tenths of a degree; one sector without a list covers 0 to 3600, else
  // each ends where the next starts and the last where the first starts.
  std::vector<MDB_light_sctr_type> sectors;
};

// Reads a navaid's auxiliary record and its lights (0 to 7), each with its
// flash pattern and sectors. Any engine failure raises MdbException_t and
// nothing is built.
class Navaid_t {
 public:
  Navaid_t(MDB_work_area_tag_type* ctx, std::uint32_t auxReference);
  // The record a point's linked record names (a navaid point), else its
  // detail record.
  Navaid_t(const Map_t& map, const Point_t& point);

  std::uint32_t GetAuxReference() const { return m_auxReference; }
  const MDB_aux_info_type& GetAuxInfo() const { return m_aux; }
  // The auxiliary record's first byte.
  std::uint8_t GetPrimaryAttribute() const { return m_primary; }
  // The colour of the first light's first sector; 0 without one.
  std::uint8_t GetFirstSectorColour() const { return m_firstSectorColour; }
  const std::vector<NavaidLight_t>& GetLights() const { return m_lights; }

  // By auxiliary reference (unsigned), then first sector colour.
  friend bool operator<(const Navaid_t& a, const Navaid_t& b) {
    if (a.m_auxReference != b.m_auxReference) return a.m_auxReference < b.m_auxReference;
    return a.m_firstSectorColour < b.m_firstSectorColour;
  }

 private:
  std::uint32_t m_auxReference;
  MDB_aux_info_type m_aux{};
  std::uint8_t m_primary = 0;
  std::uint8_t m_firstSectorColour = 0;
  std::vector<NavaidLight_t> m_lights;
};

}  // namespace mpl
