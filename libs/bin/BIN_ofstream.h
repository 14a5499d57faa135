#pragma once
// Binary output to a file (created or emptied when opened).

#include <string>

#include "bin/BIN_ostream.h"
#include "fil/FIL_File.h"
#include "glo/GLO_NonCopyable.h"

namespace bin {

class ofstream : public ostream, public glo::NonCopyable_t {
 public:
  // Opens the file in mode 1 ("wb") with the share mode; failure sets bad.
  explicit ofstream(const std::wstring& name, int share = 0);

  // The file's own destructor swallows close failures.
  ~ofstream() noexcept override {}

  bool is_open() const { return m_file.IsOpen(); }
  // Closes the file and clears the state (nothing when not open).
  void close();

  void Write(const void* buffer, std::uint32_t count) override;
  // Beyond the size sets fail.
  void Seek(std::uint32_t position) override;
  std::int64_t Tell() override;
  // Appends count copies of the byte at the end and comes back.
  virtual void Extend(std::uint32_t count, std::uint8_t byte);

 private:
  fil::File_t m_file;
};

}  // namespace bin
