#pragma once
// Binary output: typed write operators over any output stream. Numbers are
// written as their little-endian bytes, without alignment or padding.

#include <cstdint>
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

  void SetCodePage(const glo::Optional_t<int>& codePage) { m_codePage = codePage; }
  // Overwrites the held value in place (no allocation per field).
  void SetCodePage(int codePage) { m_codePage.Set(codePage); }
  const glo::Optional_t<int>& GetCodePage() const { return m_codePage; }

 private:
  glo::Optional_t<int> m_codePage;
};

ostream& operator<<(ostream& s, long) = delete;
ostream& operator<<(ostream& s, unsigned long) = delete;

template <StreamNumber_t T>
ostream& operator<<(ostream& s, T value) {
  s.Write(&value, sizeof value);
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
