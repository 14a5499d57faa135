/*
 * Keeps the bytes in one vector whose end is the top of the stack: pushes append there, pops cut
 * from there. The pops measure what they need first and call the virtual ThrowShort before
 * changing anything, so a failed pop leaves the stack intact. Strings rest on a zero terminator
 * that lies below their characters, so a pop finds their end without a stored length.
 */
#include "thr/THR_Stack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace thr {

std::wstring DescribeShortStack(std::size_t requested, const std::vector<std::uint8_t>& bytes) {
  std::wstring text = L"Requested Data Size: " + std::to_wstring(requested) + L"\nStack Size: " +
                      std::to_wstring(bytes.size()) + L"\nStack Contents:\n";
  wchar_t cell[16];
  for (std::size_t offset = 0; offset < bytes.size(); offset += 16) {
    std::swprintf(cell, 16, L"%08zX:", offset);
    text += cell;
    for (std::size_t i = offset; i < bytes.size() && i < offset + 16; ++i) {
      std::swprintf(cell, 16, L" %02X", static_cast<unsigned>(bytes[i]));
      text += cell;
    }
    text += L"\n";
  }
  return text;
}

void ByteStack_t::Push(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  m_bytes.insert(m_bytes.end(), p, p + count);
}

void ByteStack_t::Pop(void* bytes, std::size_t count, const char* sourceFile, unsigned line) {
  if (count > m_bytes.size()) ThrowShort(count, sourceFile, line);
  std::size_t start = m_bytes.size() - count;
  // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
  if (count) std::memcpy(bytes, m_bytes.data() + start, count);
  m_bytes.resize(start);
}

void ByteStack_t::PushString(const std::string& text) {
  // "ab" is stored as 00 62 61, with 'a' on top. A zero inside the text would end the pop there
  // and leave the rest on the stack.
  m_bytes.push_back(0);
  m_bytes.insert(m_bytes.end(), text.rbegin(), text.rend());
}

std::string ByteStack_t::PopString(const char* sourceFile, unsigned line) {
  // Find the terminator first, so a short stack is left as it was.
  auto top = m_bytes.rbegin();
  auto zero = std::find(top, m_bytes.rend(), std::uint8_t{0});
  // No terminator was found, so at least one byte more than the whole stack was needed.
  if (zero == m_bytes.rend()) ThrowShort(m_bytes.size() + 1, sourceFile, line);
  std::string text(top, zero);
  m_bytes.resize(m_bytes.size() - text.size() - 1);
  return text;
}

void ByteStack_t::PushWideString(const std::wstring& text) {
  std::vector<std::uint16_t> units;
  for (wchar_t c : text) {
    auto cp = static_cast<std::uint32_t>(c);
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(cp));
    }
  }
  PushValue(std::uint16_t{0});
  for (auto it = units.rbegin(); it != units.rend(); ++it) PushValue(*it);
}

std::wstring ByteStack_t::PopWideString(const char* sourceFile, unsigned line) {
  // Count the units up to the terminator before taking any.
  std::size_t units = 0;
  for (;;) {
    // Bytes from the top down to and including the unit under test, so the first unit needs 2 and
    // the next 4.
    std::size_t needed = (units + 1) * 2;
    if (needed > m_bytes.size()) ThrowShort(needed, sourceFile, line);
    std::uint16_t unit;
    std::memcpy(&unit, m_bytes.data() + m_bytes.size() - needed, 2);
    if (unit == 0) break;
    ++units;
  }
  std::wstring text;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t cp = PopValue<std::uint16_t>(sourceFile, line);
    // The bound on i keeps the terminator from being read as a second half. A surrogate without
    // its partner is passed on unchanged.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      std::uint16_t low;
      std::memcpy(&low, m_bytes.data() + m_bytes.size() - 2, 2);
      if (low >= 0xDC00 && low < 0xE000) {
        PopValue<std::uint16_t>(sourceFile, line);
        ++i;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    text += static_cast<wchar_t>(cp);
  }
  PopValue<std::uint16_t>(sourceFile, line);
  return text;
}

void Stack_t::ThrowShort(std::size_t requested, const char* sourceFile, unsigned line) const {
  throw BadStackException_t(sourceFile, line, DescribeShortStack(requested, GetBytes()));
}

}  // namespace thr
