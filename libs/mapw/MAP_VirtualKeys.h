#pragma once
// Keys as the map tools and the redraw check know them: Windows virtual-key
// codes (letters and digits are their upper-case characters, the arrows 37
// to 40 and so on), made from the toolkit's key codes and X key symbols.

#include <cstdint>

namespace map {

// 0 for a key without a virtual-key code.
std::uint32_t ToVirtualKey(int wxKeyCode);
std::uint32_t VirtualKeyOfKeySym(unsigned long keySym);
// The key is held down now.
bool IsVirtualKeyHeld(std::uint32_t virtualKey);

}  // namespace map
