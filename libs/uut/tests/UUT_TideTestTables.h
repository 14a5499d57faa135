#pragma once
// A work area of one constituent of the given speed, V + u 0 and phase 0,
// for the tide and current tests that need a curve whose turns they know.

#include "uut/tide/UUT_TidePredict.h"

namespace uuttest {

struct OneConstituentTables_t {
  float speed[1];
  float v_u[1] = {0.0f};
  float f[1] = {1.0f};
  float phase0[1] = {0.0f};
  float amp_f[1] = {1.0f};
  tide_constituent_record record{0, 0, 1000, 0, 0};
  tide_datum_record datum{};
  tide_work_area work{};
  explicit OneConstituentTables_t(float s) {
    speed[0] = s;
    work.speed = speed;
    work.v_u = v_u;
    work.f = f;
    work.phase0 = phase0;
    work.amp_f = amp_f;
    work.count = 1;
    work.sets = 1;
    work.constituents = &record;
    work.datum = &datum;
  }
  OneConstituentTables_t(const OneConstituentTables_t&) = delete;
  OneConstituentTables_t& operator=(const OneConstituentTables_t&) = delete;
};

}  // namespace uuttest
