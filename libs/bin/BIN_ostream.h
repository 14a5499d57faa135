#pragma once
// Binary output: typed write operators over any output stream. Numbers are
// written as their little-endian bytes, without alignment or padding.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "bin/BIN_istream.h"

namespace bin {

class ostream : public virtual ios {
 public:
  virtual void Seek(std::uint32_t position) = 0;
  // The write position, or -1.
  virtual std::int64_t Tell() = 0;
  virtual void Write(const void* buffer, std::uint32_t count) = 0;

  ostream& write(const void* buffer, std::uint32_t count) {
    Write(buffer, count);
    return *this;
  }
  // count copies of the byte.
  ostream& WriteFill(std::uint8_t byte, std::uint32_t count);

  // Write with the same outcome, putting the bytes straight into memory when
  // the stream has room for them there: the typed writes of a record's
  // fields then cost no virtual call each.
  [[gnu::always_inline]] void WriteExact(const void* buffer, std::size_t count) {
    if (count != 0 && static_cast<std::size_t>(m_putEnd - m_put) >= count) {
      std::memcpy(m_put, buffer, count);
      m_put += count;
      return;
    }
    Write(buffer, static_cast<std::uint32_t>(count));
  }

  void SetCodePage(const glo::Optional_t<int>& codePage) { m_codePage = codePage; }
  // Overwrites the held value in place (no allocation per field).
  void SetCodePage(int codePage) { m_codePage.Set(codePage); }
  const glo::Optional_t<int>& GetCodePage() const { return m_codePage; }

 protected:
  // A stream over memory may keep room for the next bytes here (its write
  // position is m_put); other streams leave both null and are written
  // through Write. The room is offered only while the stream is good: a
  // stream that fails empties it (m_putEnd = m_put).
  std::uint8_t* m_put = nullptr;
  std::uint8_t* m_putEnd = nullptr;

 private:
  glo::Optional_t<int> m_codePage;
};

ostream& operator<<(ostream& s, long) = delete;
ostream& operator<<(ostream& s, unsigned long) = delete;

template <StreamNumber_t T>
ostream& operator<<(ostream& s, T value) {
  s.WriteExact(&value, sizeof value);
  return s;
}

// One byte, 0 or 1.
ostream& operator<<(ostream& s, bool value);
// The text and its terminating NUL.
ostream& operator<<(ostream& s, const std::string& value);
ostream& operator<<(ostream& s, const char* value);

// The text converted to the stream's code page, as a narrow string field. An
// unset code page is a failed check (glo::Assert_t, BIN_ostream line 229).
ostream& WriteWideString(ostream& s, const std::wstring& value);

}  // namespace bin
