#pragma once
// The traffic trimmer's failures: every broken expectation about the source
// file or the trimmer's own state is an Assert_t with the place it was found;
// a progress callback asking to stop raises Abort_t.

#include <exception>
#include <string>

namespace trf {

class Assert_t : public std::exception {
 public:
  // The source file is kept as its short name (no folder, no extension).
  Assert_t(std::string message, const char* sourceFile, unsigned line);
  // The message, a line feed, "At ", the source file, ":" and the line.
  const char* what() const noexcept override { return m_what.c_str(); }
  const std::string& GetMessage() const { return m_message; }
  const std::string& GetSourceFile() const { return m_file; }
  unsigned GetLine() const { return m_line; }

 private:
  std::string m_message;
  std::string m_file;
  unsigned m_line;
  std::string m_what;
};

class Abort_t : public std::exception {
 public:
  const char* what() const noexcept override { return ""; }
};

// Throws Assert_t when the condition is false.
inline void Check(bool condition, const char* message, const char* sourceFile, unsigned line) {
  if (!condition) throw Assert_t(message, sourceFile, line);
}

}  // namespace trf

#define TRF_CHECK(condition, message) ::trf::Check((condition), (message), __FILE__, __LINE__)
