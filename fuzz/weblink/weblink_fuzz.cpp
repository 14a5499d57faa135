// Feeds arbitrary bytes to the web-link reader, as a file given on the
// command line would reach it. Every input must end in a version or a
// refusal; anything else (a crash, an exception, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "standin/WLX_WebLinkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring version;
  wlx::ReadWebLink(std::string(reinterpret_cast<const char*>(data), size), version);
  return 0;
}
