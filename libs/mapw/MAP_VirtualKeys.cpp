/*
 * Turns wx key codes and X key symbols into Windows virtual-key codes, and asks wx whether the key
 * of such a code is held. Both conversions test the contiguous ranges first and single keys after
 * them, and give 0 for a key they do not know.
 */
#include "mapw/MAP_VirtualKeys.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include <X11/keysym.h>

namespace map {

namespace {

struct KeyPair_t {
  int wx;
  std::uint32_t vk;
};

// Several keys may share one code: the keypad arrows give the values of the arrow block, and '+'
// and '=' both give 0xBB.
constexpr KeyPair_t kWxVirtualKeys[] = {
    {WXK_BACK, 0x08},          {WXK_TAB, 0x09},          {WXK_RETURN, 0x0D},      {WXK_ESCAPE, 0x1B},
    {WXK_SPACE, 0x20},         {WXK_DELETE, 0x2E},       {WXK_SHIFT, 0x10},       {WXK_CONTROL, 0x11},
    {WXK_ALT, 0x12},           {WXK_PAGEUP, 0x21},       {WXK_PAGEDOWN, 0x22},    {WXK_END, 0x23},
    {WXK_HOME, 0x24},          {WXK_LEFT, 0x25},         {WXK_UP, 0x26},          {WXK_RIGHT, 0x27},
    {WXK_DOWN, 0x28},          {WXK_INSERT, 0x2D},       {WXK_NUMPAD_ADD, 0x6B},  {WXK_ADD, 0x6B},
    {WXK_NUMPAD_SUBTRACT, 0x6D}, {WXK_SUBTRACT, 0x6D},   {WXK_NUMPAD_MULTIPLY, 0x6A},
    {WXK_NUMPAD_DIVIDE, 0x6F}, {WXK_NUMPAD_DECIMAL, 0x6E}, {WXK_NUMPAD_LEFT, 0x25}, {WXK_NUMPAD_UP, 0x26},
    {WXK_NUMPAD_RIGHT, 0x27},  {WXK_NUMPAD_DOWN, 0x28},  {WXK_NUMPAD_PAGEUP, 0x21}, {WXK_NUMPAD_PAGEDOWN, 0x22},
    {WXK_NUMPAD_HOME, 0x24},   {WXK_NUMPAD_END, 0x23},   {WXK_NUMPAD_ENTER, 0x0D}, {WXK_NUMPAD_DELETE, 0x2E},
    {'+', 0xBB},               {'=', 0xBB},              {'-', 0xBD},             {',', 0xBC},
    {'.', 0xBE},
};

}  // namespace

std::uint32_t ToVirtualKey(int code) {
  if (code >= 'A' && code <= 'Z') return std::uint32_t(code);
  // Lower case is folded to upper: 'c' gives 'C', 0x43.
  if (code >= 'a' && code <= 'z') return std::uint32_t(code - 'a' + 'A');
  if (code >= '0' && code <= '9') return std::uint32_t(code);
  // Relies on consecutive key codes: F5 gives 0x70 + 4 = 0x74.
  if (code >= WXK_F1 && code <= WXK_F24) return std::uint32_t(0x70 + (code - WXK_F1));
  // Keypad digits stay apart from the main row: keypad 7 gives 0x67, the main 7 gives 0x37.
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return std::uint32_t(0x60 + (code - WXK_NUMPAD0));
  for (const KeyPair_t& k : kWxVirtualKeys) {
    if (k.wx == code) return k.vk;
  }
  return 0;
}

std::uint32_t VirtualKeyOfKeySym(unsigned long sym) {
  // X letter and digit symbols equal their ASCII characters, so an offset or a plain cast is
  // enough.
  if (sym >= XK_a && sym <= XK_z) return std::uint32_t(sym - XK_a + 'A');
  if (sym >= XK_A && sym <= XK_Z) return std::uint32_t(sym);
  if (sym >= XK_0 && sym <= XK_9) return std::uint32_t(sym);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return std::uint32_t(0x60 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F24) return std::uint32_t(0x70 + (sym - XK_F1));
  switch (sym) {
    case XK_Left: case XK_KP_Left: return 0x25;
    case XK_Up: case XK_KP_Up: return 0x26;
    case XK_Right: case XK_KP_Right: return 0x27;
    case XK_Down: case XK_KP_Down: return 0x28;
    case XK_Page_Up: case XK_KP_Page_Up: return 0x21;
    case XK_Page_Down: case XK_KP_Page_Down: return 0x22;
    case XK_Home: case XK_KP_Home: return 0x24;
    case XK_End: case XK_KP_End: return 0x23;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_plus: case XK_equal: return 0xBB;
    case XK_minus: return 0xBD;
    case XK_Control_L: case XK_Control_R: return 0x11;
    case XK_Shift_L: case XK_Shift_R: return 0x10;
    case XK_Escape: return 0x1B;
    case XK_Return: case XK_KP_Enter: return 0x0D;
    default: return 0;
  }
}

// Goes the other way, from virtual key to wx code, for letters, digits, Ctrl, Shift and Alt. For
// other codes, the arrows included, the answer is false without asking wx.
bool IsVirtualKeyHeld(std::uint32_t vk) {
  wxKeyCode code = WXK_NONE;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    code = static_cast<wxKeyCode>(vk);
  } else {
    switch (vk) {
      case 0x11: code = WXK_CONTROL; break;
      case 0x10: code = WXK_SHIFT; break;
      case 0x12: code = WXK_ALT; break;
      default: return false;
    }
  }
  return wxGetKeyState(code);
}

}  // namespace map
