#pragma once
// The index trimmer's failures. Every failure carries the place it was
// found (our source file and line) and an empty message; a progress
// callback asking to stop raises Abort_t, which carries nothing.

#include <exception>
#include <string>

namespace mdr {

class Exception_t : public std::exception {
 public:
  // The source file is kept as its short name (no folder, no extension).
  Exception_t(const char* sourceFile, unsigned line, std::string message = {});
  const char* what() const noexcept override { return m_message.c_str(); }
  const std::string& GetSourceFile() const { return m_file; }
  unsigned GetLine() const { return m_line; }

 private:
  std::string m_file;
  unsigned m_line;
  std::string m_message;
};

// A broken expectation about the trimmer's own state or the source.
class Assert_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

class Abort_t : public std::exception {
 public:
  const char* what() const noexcept override { return ""; }
};

// Throws Assert_t (file, line) when the condition is false.
inline void check(bool condition, const char* sourceFile, unsigned line) {
  if (!condition) throw Assert_t(sourceFile, line);
}

}  // namespace mdr

#define MDR_CHECK(condition) ::mdr::check((condition), __FILE__, __LINE__)
#define MDR_FAIL() throw ::mdr::Exception_t(__FILE__, __LINE__)
#define MDR_REQUIRE(condition) \
  do {                         \
    if (!(condition)) MDR_FAIL(); \
  } while (false)
