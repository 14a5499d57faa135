#pragma once
// A PROJ operation built from a definition string, for comparisons.

#include <proj.h>

#include <stdexcept>
#include <string>

namespace geotest {

class ProjOracle_t {
 public:
  explicit ProjOracle_t(const std::string& definition)
      : m_context(proj_context_create()), m_pj(proj_create(m_context, definition.c_str())) {
    if (!m_pj) throw std::runtime_error("PROJ refused: " + definition);
  }
  ~ProjOracle_t() {
    proj_destroy(m_pj);
    proj_context_destroy(m_context);
  }
  ProjOracle_t(const ProjOracle_t&) = delete;
  ProjOracle_t& operator=(const ProjOracle_t&) = delete;

  // Forward: geographic input in degrees (longitude, latitude); the output as
  // PROJ gives it (radians for geographic output, metres for projections).
  PJ_COORD Forward(double longitudeDegrees, double latitudeDegrees) const {
    return proj_trans(m_pj, PJ_FWD, proj_coord(proj_torad(longitudeDegrees), proj_torad(latitudeDegrees), 0, 0));
  }
  // The same with a height in metres, which comes out in PROJ_COORD.lpz.z.
  PJ_COORD Forward(double longitudeDegrees, double latitudeDegrees, double height) const {
    return proj_trans(m_pj, PJ_FWD,
                      proj_coord(proj_torad(longitudeDegrees), proj_torad(latitudeDegrees), height, 0));
  }
  // Inverse of a projection: metres in, radians out.
  PJ_COORD Inverse(double x, double y) const { return proj_trans(m_pj, PJ_INV, proj_coord(x, y, 0, 0)); }

 private:
  PJ_CONTEXT* m_context;
  PJ* m_pj;
};

}  // namespace geotest
