#include "win/WIN_Guid.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

#include "glo/GLO_Exception.h"

namespace win {

std::string CreateGuidString() {
  std::uint8_t b[16];
  std::size_t got = 0;
  // getrandom of 16 bytes from an initialised pool does not come back short;
  // the loop bound only guards against a misbehaving system.
  for (int tries = 0; got < sizeof b && tries < 16; ++tries) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != sizeof b) throw glo::Exception_t(__FILE__, __LINE__);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[b[i] >> 4];
    text += kHex[b[i] & 0xF];
  }
  return text;
}

}  // namespace win
