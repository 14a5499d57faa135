#include "win/WIN_System.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace win {
namespace {

std::atomic<VirtualScreenProvider_t> g_virtualScreen{nullptr};

// Leading decimal number of text at pos; advances pos past it and one dot.
std::uint32_t NextNumber(const char* text, std::size_t& pos) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (text[pos] >= '0' && text[pos] <= '9' && digits < 9) {
    value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (text[pos] == '.') ++pos;
  return value;
}

}  // namespace

unsigned GetProcessorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

std::uint32_t GetPhysicalMemorySize() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  std::uint64_t bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return static_cast<std::uint32_t>(bytes >> 10);
}

bool IsWow64() { return false; }

OSVERSIONINFOW GetOsVersion() {
  OSVERSIONINFOW info;
  info.dwOSVersionInfoSize = 276;
  utsname u{};
  if (::uname(&u) != 0) return info;
  std::size_t pos = 0;
  info.dwMajorVersion = NextNumber(u.release, pos);
  info.dwMinorVersion = NextNumber(u.release, pos);
  info.dwBuildNumber = NextNumber(u.release, pos);
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::string text = std::string(u.sysname) + " " + u.release;
  std::size_t n = 0;
  for (; n < text.size() && n < 127; ++n) info.szCSDVersion[n] = static_cast<unsigned char>(text[n]);
  info.szCSDVersion[n] = 0;
  return info;
}

void SetVirtualScreenProvider(VirtualScreenProvider_t provider) { g_virtualScreen = provider; }

RECT GetVirtualScreenRect() {
  auto provider = g_virtualScreen.load();
  return provider ? provider() : RECT{};
}

}  // namespace win
