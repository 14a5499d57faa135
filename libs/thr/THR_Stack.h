#pragma once
// The byte stacks on which calls between threads are marshalled.
//
// Values are pushed byte by byte in memory order and popped back in the same
// order, last in first out. A narrow string is pushed terminator first and
// then its characters from last to first, so it pops front to back up to the
// zero byte; a wide string likewise in 2-byte UTF-16 units. Bytes stay in
// memory; they never leave the process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "glo/GLO_Exception.h"

namespace thr {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

class BadStackException_t : public Exception_t {
 public:
  BadStackException_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : Exception_t(sourceFile, line, message) {}
};

// The call did not complete on the called thread: the callee failed (it
// reports that failure on its own thread) or its thread ended first.
class CallFailed_t : public Exception_t {
 public:
  CallFailed_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

inline void Verify(bool condition, const char* sourceFile, unsigned line) {
  if (!condition) throw Exception_t(sourceFile, line);
}

// "Requested Data Size: 4\nStack Size: 3\nStack Contents:\n" and a dump of the
// bytes, 16 to a line, each line led by its offset in hexadecimal.
std::wstring DescribeShortStack(std::size_t requested, const std::vector<std::uint8_t>& bytes);

// The storage and the value conventions; the stacks of the thread ports and
// of the UI access point differ only in the exception a short pop throws.
class ByteStack_t {
 public:
  virtual ~ByteStack_t() = default;

  void Push(const void* bytes, std::size_t count);
  // Takes the top count bytes back in memory order. A stack holding fewer is
  // left as it was and the pop throws.
  void Pop(void* bytes, std::size_t count, const char* sourceFile, unsigned line);

  template <class T>
  void PushValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Push(&value, sizeof value);
  }
  template <class T>
  T PopValue(const char* sourceFile, unsigned line) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    Pop(&value, sizeof value, sourceFile, line);
    return value;
  }

  void PushString(const std::string& text);
  std::string PopString(const char* sourceFile, unsigned line);
  void PushWideString(const std::wstring& text);
  std::wstring PopWideString(const char* sourceFile, unsigned line);

  std::size_t GetSize() const { return m_bytes.size(); }
  bool IsEmpty() const { return m_bytes.empty(); }
  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  void Clear() { m_bytes.clear(); }

 protected:
  ByteStack_t() = default;
  ByteStack_t(const ByteStack_t&) = default;
  ByteStack_t& operator=(const ByteStack_t&) = default;
  ByteStack_t(ByteStack_t&&) noexcept = default;
  ByteStack_t& operator=(ByteStack_t&&) noexcept = default;

  [[noreturn]] virtual void ThrowShort(std::size_t requested, const char* sourceFile, unsigned line) const = 0;

 private:
  std::vector<std::uint8_t> m_bytes;
};

class Stack_t : public ByteStack_t {
 public:
  Stack_t() = default;
  Stack_t(const Stack_t&) = default;
  Stack_t& operator=(const Stack_t&) = default;
  Stack_t(Stack_t&&) noexcept = default;
  Stack_t& operator=(Stack_t&&) noexcept = default;

 protected:
  [[noreturn]] void ThrowShort(std::size_t requested, const char* sourceFile, unsigned line) const override;
};

}  // namespace thr
