#pragma once
// Binary input from a file.

#include <string>

#include "bin/BIN_istream.h"
#include "fil/FIL_File.h"
#include "glo/GLO_NonCopyable.h"

namespace bin {

class ifstream : public istream, public glo::NonCopyable_t {
 public:
  // Opens the file for reading with the share mode (fil::File_t's values); a
  // failed open sets bad, an empty file sets end.
  explicit ifstream(const std::wstring& name, int share = 0);

  // The file's own destructor swallows close failures.
  ~ifstream() noexcept override {}

  bool is_open() const { return m_file.IsOpen(); }
  void close();

  // A request beyond the end, at the end, of 0 bytes or on a closed or failed
  // stream sets fail and reads nothing; a file error sets bad.
  void Read(void* buffer, std::uint32_t count) override;
  void Ignore(std::uint32_t count) override;
  int Peek() override;
  void Seek(std::uint32_t position) override;
  std::int64_t Tell() override;
  std::int64_t Remaining() override;

 private:
  void UpdateEnd();

  fil::File_t m_file;
};

}  // namespace bin
