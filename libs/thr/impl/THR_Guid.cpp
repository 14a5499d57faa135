/*
 * Fills 16 bytes from the kernel's random source, fixes the version and variant bits and prints
 * the result as GUID text.
 */
#include "thr/impl/THR_Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "glo/GLO_Exception.h"

namespace thr::impl {

std::string NewGuidText() {
  std::uint8_t b[16];
  std::size_t got = 0;
  while (got < sizeof b) {
    // One call may deliver fewer bytes than asked, so the loop continues behind those already
    // received; a signal merely repeats the call.
    ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw glo::Exception_t(__FILE__, __LINE__, L"No GUID could be made.");
    }
    got += static_cast<std::size_t>(n);
  }
  // A byte of 0xFF becomes 0x4F here and 0xBF in the next line.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace thr::impl
