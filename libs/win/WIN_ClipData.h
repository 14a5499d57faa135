#pragma once
// The byte layouts of the clipboard payloads, over an in-memory block. The
// dialog framework moves the blocks to and from the system clipboard.
//
//   OClipText_t    narrow text and its terminating zero (length + 1 bytes)
//   OWClipText_t   UTF-16LE text and its terminating zero (2 * length + 2)
//   OClipBinary_t  byte count, unsigned 32-bit little-endian, then the bytes
//   IClipBinary_t  reads the count and that many bytes back

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"

namespace win {

using ClipBlock_t = std::vector<std::uint8_t>;

// An outgoing payload: a zero-filled block of the payload's size.
class OClipData_t {
 public:
  virtual ~OClipData_t() = default;
  const ClipBlock_t& GetBlock() const { return m_block; }
  // Hands the block over (to the clipboard); the payload is empty after.
  ClipBlock_t TakeBlock() { return std::move(m_block); }

 protected:
  explicit OClipData_t(std::size_t size) : m_block(size, 0) {}
  std::uint8_t* Data() { return m_block.data(); }

 private:
  ClipBlock_t m_block;
};

class OClipText_t : public OClipData_t {
 public:
  explicit OClipText_t(const std::string& text);
};

class OWClipText_t : public OClipData_t {
 public:
  explicit OWClipText_t(const std::wstring& text);

 private:
  struct Utf16_t {
    std::string bytes;
  };
  explicit OWClipText_t(const Utf16_t& utf16);
};

class OClipBinary_t : public OClipData_t {
 public:
  // A payload larger than a 32-bit count can say throws glo::OutOfRange_t.
  explicit OClipBinary_t(const std::string& bytes);
};

// An incoming payload: the copy of a clipboard block, or none when the
// clipboard did not have the format.
class IClipData_t {
 public:
  explicit IClipData_t(glo::Optional_t<ClipBlock_t> block) : m_block(std::move(block)) {}
  virtual ~IClipData_t() = default;
  bool HasData() const { return m_block.IsSet(); }
  // The block; asking for it when there is none is a failed check.
  const ClipBlock_t& GetBlock() const;

 private:
  glo::Optional_t<ClipBlock_t> m_block;
};

class IClipBinary_t : public IClipData_t {
 public:
  // Clipboard data comes from any program: a block shorter than 4 bytes or a
  // count larger than the bytes that follow throws win::Error_t
  // (kErrorInvalidData). No block at all is a failed check (glo::Assert_t).
  explicit IClipBinary_t(glo::Optional_t<ClipBlock_t> block);
  const std::string& Get() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace win
