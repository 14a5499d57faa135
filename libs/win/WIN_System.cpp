/*
 * Answers questions about processors, memory, kernel and screen by asking the system, or an
 * installed provider, at each call. The usable processor count starts from the online count, is
 * replaced by the affinity mask's count and is then lowered by the control group quota. The
 * provider pointer is the one piece of shared state, and it is atomic.
 */
#include "win/WIN_System.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "win/WIN_CgroupQuota.h"

namespace win {
namespace {

std::atomic<VirtualScreenProvider_t> g_virtualScreen{nullptr};

// Leading decimal number of text at pos; advances pos past it and one dot.
std::uint32_t NextNumber(const char* text, std::size_t& pos) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  // Nine digits at most keep the value within 32 bits. For "6.8.0-45-generic" three calls give 6,
  // 8 and 0; text that does not start with a digit gives 0.
  while (text[pos] >= '0' && text[pos] <= '9' && digits < 9) {
    value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (text[pos] == '.') ++pos;
  return value;
}

// The CPUs a quota of run time per period grants; 0 for no quota.
unsigned QuotaCpus(double quota, double period) {
  // Written as negated comparisons so that a negative quota, as version 1 uses for "no limit", and
  // a NaN give 0 too.
  if (!(quota > 0) || !(period > 0)) return 0;
  return static_cast<unsigned>(std::max(1.0, std::ceil(quota / period)));
}

}  // namespace

unsigned GetCgroupQuotaCpus(const std::string& membership, const std::string& root) {
  std::ifstream self(membership);
  std::string line, v2, v1;
  for (int n = 0; n < 64 && std::getline(self, line); ++n) {
    // Version 2 membership: "0::/a/b" gives the path "/a/b".
    if (line.rfind("0::", 0) == 0) v2 = line.substr(3);
    const std::size_t colon = line.find(':'), second = line.find(':', colon + 1);
    if (colon != std::string::npos && second != std::string::npos) {
      // The added commas make the match cover a whole name, so "cpuset" or "cpuacct" alone is not
      // taken for "cpu".
      const std::string controllers = "," + line.substr(colon + 1, second - colon - 1) + ",";
      if (controllers.find(",cpu,") != std::string::npos) v1 = line.substr(second + 1);
    }
  }
  unsigned tightest = 0;
  const auto take = [&](unsigned cpus) {
    if (cpus > 0 && (tightest == 0 || cpus < tightest)) tightest = cpus;
  };
  // Each group up to the root: a parent's quota binds its children too.
  for (std::string path = v2;; path = path.substr(0, path.rfind('/'))) {
    std::ifstream max(root + path + "/cpu.max");
    std::string quota;
    double period = 0;
    // The quota is read as text because it may be the word "max". "150000 100000" is 1.5 CPUs and
    // gives 2.
    if (max >> quota >> period && quota != "max") take(QuotaCpus(std::atof(quota.c_str()), period));
    if (path.empty() || path == "/" || path.find('/') == std::string::npos) break;
  }
  if (tightest == 0 && !v1.empty()) {
    std::ifstream quota(root + "/cpu" + v1 + "/cpu.cfs_quota_us");
    std::ifstream period(root + "/cpu" + v1 + "/cpu.cfs_period_us");
    double q = 0, p = 0;
    if (quota >> q && period >> p) take(QuotaCpus(q, p));
  }
  return tightest;
}

unsigned GetUsableProcessorCount() {
  unsigned count = GetProcessorCount();
  cpu_set_t set;
  CPU_ZERO(&set);
  // If the mask cannot be read, the online count stands.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    count = static_cast<unsigned>(CPU_COUNT(&set));
  if (const unsigned quota = GetCgroupQuotaCpus("/proc/self/cgroup", "/sys/fs/cgroup"); quota > 0) count = std::min(count, quota);
  return std::max(count, 1u);
}

unsigned GetProcessorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

std::uint32_t GetPhysicalMemorySize() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened to 64 bits before multiplying: 2097152 pages of 4096 bytes are 8589934592 bytes, or
  // 8388608 KiB after the shift.
  std::uint64_t bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return static_cast<std::uint32_t>(bytes >> 10);
}

bool IsWow64() { return false; }

OSVERSIONINFOW GetOsVersion() {
  OSVERSIONINFOW info;
  info.dwOSVersionInfoSize = 276;
  utsname u{};
  if (::uname(&u) != 0) return info;
  // The three calls share pos, so their order decides which number goes to which field.
  std::size_t pos = 0;
  info.dwMajorVersion = NextNumber(u.release, pos);
  info.dwMinorVersion = NextNumber(u.release, pos);
  info.dwBuildNumber = NextNumber(u.release, pos);
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::string text = std::string(u.sysname) + " " + u.release;
  std::size_t n = 0;
  // Stops at 127 characters so that the terminating zero fits the 128-place array.
  for (; n < text.size() && n < 127; ++n) info.szCSDVersion[n] = static_cast<unsigned char>(text[n]);
  info.szCSDVersion[n] = 0;
  return info;
}

void SetVirtualScreenProvider(VirtualScreenProvider_t provider) { g_virtualScreen = provider; }

RECT GetVirtualScreenRect() {
  // Loaded once, so the pointer tested is the pointer called.
  auto provider = g_virtualScreen.load();
  return provider ? provider() : RECT{};
}

}  // namespace win
