#pragma once
// Affinity masks for tests that hold a thread to a few of the processors
// the process may use.

#include <sched.h>

namespace vdtest {

// The first `count` processors of `allowed` (fewer when it has fewer).
inline cpu_set_t FirstProcessors(const cpu_set_t& allowed, unsigned count) {
  cpu_set_t some;
  CPU_ZERO(&some);
  unsigned taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &some), ++taken;
  return some;
}

}  // namespace vdtest
