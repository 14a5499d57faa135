#include "spo/SPO_Termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace spo::detail {

bool SetOtherRate(int fd, std::uint32_t rate) {
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_cflag &= ~(CBAUD << IBSHIFT);
  tio.c_cflag |= BOTHER << IBSHIFT;
  tio.c_ospeed = rate;
  tio.c_ispeed = rate;
  return ioctl(fd, TCSETS2, &tio) == 0;
}

bool GetOtherRate(int fd, std::uint32_t& rate) {
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  rate = tio.c_ospeed;
  return true;
}

}  // namespace spo::detail
