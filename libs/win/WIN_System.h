#pragma once
// One-call questions about the machine. None caches its answer.

#include <cstdint>

namespace win {

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// The wide version record. Its size field says 276, the size of the record
// that the update requests and error reports were written for.
struct OSVERSIONINFOW {
  std::uint32_t dwOSVersionInfoSize = 0;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
  wchar_t szCSDVersion[128] = {};
};

unsigned GetProcessorCount();
// The processors this process may run on: its affinity mask, cut to its
// control group's quota of CPU time (a quota of 1.5 CPUs gives 2), at least
// one. What a pool of workers is sized by: more threads than that only
// share the same cores and cost their switches and merges.
unsigned GetUsableProcessorCount();
// Total physical memory in KiB, cut to 32 bits.
std::uint32_t GetPhysicalMemorySize();
// Always false here: the program runs natively, never under a 32-bit layer.
bool IsWow64();
// The running kernel: its release numbers as major, minor and build, platform
// VER_PLATFORM_WIN32_NT and the system name and release as the service-pack
// text. A failure gives the zero-filled record (size field set).
OSVERSIONINFOW GetOsVersion();

// The rectangle spanning every monitor. Only the windowing layer knows the
// monitors; it installs a provider at start-up. Without one the rectangle is
// empty.
using VirtualScreenProvider_t = RECT (*)();
void SetVirtualScreenProvider(VirtualScreenProvider_t provider);
RECT GetVirtualScreenRect();

}  // namespace win
