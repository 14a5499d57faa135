#pragma once
// Binary input: typed read operators over any input stream. Numbers are read
// as their little-endian bytes; a failed read leaves the target unchanged.

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "bin/BIN_ios.h"
#include "glo/GLO_Optional.h"

namespace bin {

static_assert(std::endian::native == std::endian::little, "stream values are the machine's little-endian bytes");

class istream : public virtual ios {
 public:
  // Skips count bytes.
  virtual void Ignore(std::uint32_t count) = 0;
  // The next byte, or -1.
  virtual int Peek() = 0;
  virtual void Seek(std::uint32_t position) = 0;
  // The read position, or -1.
  virtual std::int64_t Tell() = 0;
  // Reads exactly count bytes or sets a state bit.
  virtual void Read(void* buffer, std::uint32_t count) = 0;
  // The bytes left to read, or -1 when unknown.
  virtual std::int64_t Remaining() = 0;

  // Reads min(count, Remaining) bytes; gcount tells how many (0 on failure).
  istream& read(void* buffer, std::uint32_t count);
  std::uint32_t gcount() const { return m_lastCount; }

  // The code page of wide-string fields; unset until the user sets it.
  void SetCodePage(const glo::Optional_t<int>& codePage) { m_codePage = codePage; }
  const glo::Optional_t<int>& GetCodePage() const { return m_codePage; }

 private:
  std::uint32_t m_lastCount = 0;
  glo::Optional_t<int> m_codePage;
};

template <class T>
concept StreamNumber_t = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && sizeof(T) != sizeof(long double) &&
                         !std::is_same_v<T, long> && !std::is_same_v<T, unsigned long>;

// long is 8 bytes here but 4 in the files: use std::int32_t or std::int64_t.
istream& operator>>(istream& s, long&) = delete;
istream& operator>>(istream& s, unsigned long&) = delete;

template <StreamNumber_t T>
istream& operator>>(istream& s, T& value) {
  T v;
  s.Read(&v, sizeof v);
  if (s.good()) value = v;
  return s;
}

// One byte, true when not 0; stored only when the read succeeded.
istream& operator>>(istream& s, bool& value);

// Bytes up to a NUL; stored only when the NUL was read (a string cut off by
// the end of the data leaves the target unchanged).
istream& operator>>(istream& s, std::string& value);

// A narrow string field in the stream's code page (leniently decoded). An
// unset code page is a failed check (glo::Assert_t, BIN_istream line 245).
istream& ReadWideString(istream& s, std::wstring& value);

}  // namespace bin
