#pragma once
// The CPU quota of a control group, read from a cgroup file system. What
// GetUsableProcessorCount cuts the affinity mask to, asked of any tree.

#include <string>

namespace win {

// The tightest CPU quota, in whole CPUs rounded up, of the control group
// that `membership` (a process's cgroup file, /proc/self/cgroup) names and
// of the groups above it, under the hierarchy mounted at `root`
// (/sys/fs/cgroup): cgroup v2's cpu.max, else v1's cfs quota under
// root/cpu. 0 when none is set or none can be read.
unsigned GetCgroupQuotaCpus(const std::string& membership, const std::string& root);

}  // namespace win
