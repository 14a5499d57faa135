#pragma once
// The format readers and the PNG writer behind GDI_ImageCodec.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"

namespace gdi::impl {

enum class DecodeStatus_t { kOk, kBadData, kTooLarge };

struct RawImage_t {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint32_t[]> pixels;  // straight BGRA words, top-down
  SourceFormat_t format = SourceFormat_t::kUnknown;
  int orientation = 0;  // EXIF orientation, 0 when none
};

// With headerOnly, only the size, format and orientation are read.
DecodeStatus_t DecodePng(const std::uint8_t* data, std::size_t size, RawImage_t& out, bool headerOnly);
DecodeStatus_t DecodeJpeg(const std::uint8_t* data, std::size_t size, RawImage_t& out, bool headerOnly);
DecodeStatus_t DecodeBmp(const std::uint8_t* data, std::size_t size, RawImage_t& out, bool headerOnly);

bool EncodePng(const DibSection_t& image, std::vector<std::uint8_t>& out);

// The whole file, at most maxBytes. False with a Win32-equivalent error code
// when it cannot be opened or read, or is larger.
bool ReadFileBytes(const std::wstring& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   unsigned& errorCode);
// Writes through a temporary file in the same folder, flushed and renamed over
// the target. False with an error code; the old file is then left as it was.
bool WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                         unsigned& errorCode);

}  // namespace gdi::impl
