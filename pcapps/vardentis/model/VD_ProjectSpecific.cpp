/*
 * Hands out one shared object, built on the first call.
 */
#include "VD_ProjectSpecific.h"

namespace vd {

ProjectSpecific_t& ProjectSpecific_t::Instance() {
  static ProjectSpecific_t hooks;
  return hooks;
}

}  // namespace vd
