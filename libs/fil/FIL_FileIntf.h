#pragma once
// The random-access byte file of the system: files on disk, the paged read
// cache and the files inside a disk-image container. Sizes and positions are
// unsigned 32-bit; files of 4 GB or more are refused when opened.

#include <cstdint>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_SmartPtr.h"

namespace fil {

class FileIntf_t : public glo::RefCounter_t, public glo::NonCopyable_t {
 public:
  ~FileIntf_t() noexcept(false) override = default;

  virtual std::uint32_t GetSize() = 0;
  // Reads at the current position and advances it; the bytes read.
  virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
  // Moves to the position, then reads.
  virtual std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) = 0;
  virtual void Write(const void* buffer, std::uint32_t count) = 0;
  virtual std::uint32_t Tell() = 0;
  // Moves relative to the current position; the new position.
  virtual std::uint32_t Skip(std::int32_t delta) = 0;
  virtual std::uint32_t Seek(std::uint32_t position) = 0;
  // Read access to the bytes at the current position without copying: sets
  // data to them and answers how many are available there (0 and a null
  // pointer on failure; it never throws). bytesBefore, when given, receives
  // position - block start + 1. The bytes stay valid until the next Map of
  // another block or the file's closing.
  virtual std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) = 0;
  // A second, independent object reading the same file.
  virtual void Clone(glo::SmartPtr_t<FileIntf_t>& out) = 0;
};

}  // namespace fil
