#pragma once
// Binary input: typed read operators over any input stream. Numbers are read
// as their little-endian bytes; a failed read leaves the target unchanged.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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

  // Read with the same outcome, taking the bytes straight from memory when
  // the stream holds them there: the typed reads of a record's fields then
  // cost no virtual call each.
  [[gnu::always_inline]] void ReadExact(void* buffer, std::size_t count) {
    if (count != 0 && static_cast<std::size_t>(m_windowEnd - m_window) >= count && good()) {
      std::memcpy(buffer, m_window, count);
      Consume(count);
      return;
    }
    Read(buffer, static_cast<std::uint32_t>(count));
  }

  // When the stream is good and holds the rest of its bytes in memory with a
  // NUL among them: the bytes before the NUL, consumed with it. Otherwise
  // false, nothing consumed (the caller reads byte by byte). The view lives
  // as long as the memory under the stream.
  bool TakeTerminated(std::string_view& text) {
    if (m_window == m_windowEnd || !good()) return false;
    // Empty texts are common enough to skip the search.
    const void* nul = *m_window == 0 ? m_window : std::memchr(m_window, 0, static_cast<std::size_t>(m_windowEnd - m_window));
    if (!nul) return false;
    const auto* end = static_cast<const std::uint8_t*>(nul);
    text = std::string_view(reinterpret_cast<const char*>(m_window), static_cast<std::size_t>(end - m_window));
    Consume(text.size() + 1);
    return true;
  }

  // When the stream is good: the unread bytes it holds in memory (none for
  // streams read through Read), for a reader that takes a run of fields from
  // them at once and then moves past them with Skip. Skip(count) must stay
  // within what Unread gave.
  std::size_t Unread(const std::uint8_t*& bytes) const {
    bytes = m_window;
    return good() ? static_cast<std::size_t>(m_windowEnd - m_window) : 0;
  }
  void Skip(std::size_t count) { Consume(count); }

  // The code page of wide-string fields; unset until the user sets it.
  void SetCodePage(const glo::Optional_t<int>& codePage) { m_codePage = codePage; }
  // The same for a code page that is known; the held value is overwritten
  // in place, so a reader setting it per field allocates nothing.
  void SetCodePage(int codePage) { m_codePage.Set(codePage); }
  const glo::Optional_t<int>& GetCodePage() const { return m_codePage; }

 protected:
  // A stream over memory keeps its unread bytes here (its read position is
  // m_window); other streams leave both null and are read through Read.
  const std::uint8_t* m_window = nullptr;
  const std::uint8_t* m_windowEnd = nullptr;
  // Moves past count bytes of the window (at most what is left), setting the
  // end at the last one.
  void Consume(std::size_t count) {
    m_window += count;
    if (m_window == m_windowEnd) setstate(eofbit);
  }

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
  s.ReadExact(&v, sizeof v);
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
