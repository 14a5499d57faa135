#pragma once
// Binary streams over memory owned by the caller. Both are bounded by the
// length the caller gives: a read or write beyond it sets fail and touches
// nothing (the original trusted the caller to stay inside). The input
// stream's read position is the memory window of bin::istream, so typed
// reads take their bytes without a virtual call.

#include <cstddef>
#include <cstdint>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_NonCopyable.h"

namespace bin {

class imemstream : public istream, public glo::NonCopyable_t {
 public:
  imemstream(const void* start, std::size_t length);

  void Ignore(std::uint32_t count) override;
  int Peek() override;
  void Seek(std::uint32_t position) override;
  std::int64_t Tell() override;
  void Read(void* buffer, std::uint32_t count) override;
  std::int64_t Remaining() override;

  // The address of the next count bytes, which are consumed as Read would
  // consume them; nullptr (and nothing consumed) when the stream has failed
  // or holds fewer. For parsing a part of the memory in place.
  const std::uint8_t* TakeInPlace(std::uint32_t count);

 private:
  const std::uint8_t* m_start;
};

class omemstream : public ostream, public glo::NonCopyable_t {
 public:
  omemstream(void* start, std::size_t capacity);

  void Seek(std::uint32_t position) override;
  std::int64_t Tell() override;
  void Write(const void* buffer, std::uint32_t count) override;

 private:
  std::uint8_t* m_start;
  std::size_t m_capacity;
  std::size_t m_cursor = 0;
};

}  // namespace bin
