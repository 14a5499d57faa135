#pragma once
// Line rates without a termios constant, through the termios2 calls. Kept
// apart because their kernel header cannot meet <termios.h>.

#include <cstdint>

namespace spo::detail {

// false with errno set on failure.
bool SetOtherRate(int fd, std::uint32_t rate);
// The rate of a line set through SetOtherRate.
bool GetOtherRate(int fd, std::uint32_t& rate);

}  // namespace spo::detail
