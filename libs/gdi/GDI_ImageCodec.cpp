/*
 * Turns encoded pictures into DIB sections and back, from memory, files, program resources and
 * binary streams. Decoding runs through DecodeRaw, which picks a codec by the leading bytes and
 * not by a file name. DecodeImage builds the upright image from the raw result and throws on
 * failure; DecodeOrNull wraps it for the loaders, which answer with null instead. Boxed stream
 * reads and size queries run the codecs in header-only mode, so a declared size is known before
 * pixels are decoded. Saving encodes into memory first, so a failed encode puts no bytes into the
 * file or stream.
 */
#include "gdi/GDI_ImageCodec.h"

#include <algorithm>
#include <cstring>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/impl/GDI_Codecs.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"

namespace gdi {
namespace {

// An image file is read whole; none we accept is larger than its pixels.
constexpr std::size_t kMaxFileBytes = kMaxImageBytes;

enum class Kind_t { kUnknown, kPng, kJpeg, kBmp };

// The size test comes before the bytes in each line, so an empty or one-byte buffer is never read
// past its end and falls through to kUnknown, which DecodeRaw reports as kBadData.
Kind_t Sniff(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPngSig, 8) == 0) return Kind_t::kPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Kind_t::kJpeg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Kind_t::kBmp;
  return Kind_t::kUnknown;
}

impl::DecodeStatus_t DecodeRaw(const std::uint8_t* data, std::size_t size, impl::RawImage_t& raw,
                               bool headerOnly) {
  switch (Sniff(data, size)) {
    case Kind_t::kPng: return impl::DecodePng(data, size, raw, headerOnly);
    case Kind_t::kJpeg: return impl::DecodeJpeg(data, size, raw, headerOnly);
    case Kind_t::kBmp: return impl::DecodeBmp(data, size, raw, headerOnly);
    default: return impl::DecodeStatus_t::kBadData;
  }
}

// Always throws. The caller passes its own file and line, so the error names the place that asked
// for the decoding and not this helper.
void ThrowFor(impl::DecodeStatus_t status, const char* file, unsigned line) {
  throw win::Error_t(file, line,
                     status == impl::DecodeStatus_t::kTooLarge ? win::kErrorNotEnoughMemory
                                                               : win::kErrorInvalidData);
}

// Null stands for a failed decode and also for a picture with a zero side. format is written only
// when DecodeImage returns, so after a failure it keeps the value the caller gave it.
std::unique_ptr<DibSection_t> DecodeOrNull(const std::uint8_t* data, std::size_t size,
                                           SourceFormat_t* format = nullptr) {
  try {
    auto decoded = DecodeImage(data, size);
    if (format) *format = decoded.format;
    // The move must be spelled out: a member of a local is not moved on return by itself, and a
    // unique_ptr cannot be copied.
    return std::move(decoded.image);
  } catch (const glo::Exception_t&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A failure leaves its reason as the thread's last error: why the file could
// not be read, or that it held no picture we can decode.
std::unique_ptr<DibSection_t> LoadFileOrNull(const std::wstring& path, SourceFormat_t* format) {
  std::vector<std::uint8_t> bytes;
  unsigned code = 0;
  if (!impl::ReadFileBytes(path, kMaxFileBytes, bytes, code)) {
    win::SetLastError(code);
    return nullptr;
  }
  auto image = DecodeOrNull(bytes.data(), bytes.size(), format);
  // Set after decoding has ended, so this code replaces whatever the decoding left as the thread's
  // last error.
  if (!image) win::SetLastError(win::kErrorInvalidData);
  return image;
}

// The failure of a file save: the path, with the system's reason.
[[noreturn]] void ThrowSaveFailure(const char* sourceFile, unsigned line, const std::wstring& path, unsigned code) {
  glo::FileError_t failure(sourceFile, line, path);
  failure.AppendMessage(win::GetErrorDescription(code) + L"Path: " + path);
  throw failure;
}

// The image itself when it fits the box, else a copy scaled down to fit it
// (null when that cannot be made).
std::unique_ptr<DibSection_t> ScaledToFit(std::unique_ptr<DibSection_t> image, int maxWidth, int maxHeight) {
  int w = 0, h = 0;
  // The image must not be null here. For a box with a zero or negative side FitToBox keeps the
  // size, so the image comes back unscaled.
  FitToBox(image->GetWidth(), image->GetHeight(), maxWidth, maxHeight, w, h);
  if (w == image->GetWidth() && h == image->GetHeight()) return image;
  try {
    return std::make_unique<DibSection_t>(ScaleImage(*image, w, h));
  } catch (const glo::Exception_t&) {
    return nullptr;
  }
}

// Alpha plays no part. The darkest red and blue that still pass are 224 and 158, so 0xFFE0029E is
// a hit and 0xFFDF029E is not.
bool IsNearMagenta(std::uint32_t p) {
  const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > 223 && g <= 2 && b > 157;
}

}  // namespace

DecodedImage_t DecodeImage(const std::uint8_t* data, std::size_t size) {
  impl::RawImage_t raw;
  const auto status = DecodeRaw(data, size, raw, false);
  if (status != impl::DecodeStatus_t::kOk) ThrowFor(status, __FILE__, __LINE__);
  DecodedImage_t result;
  // Set before the check for an empty picture, so the caller learns the format even when image
  // stays null.
  result.format = raw.format;
  if (raw.width == 0 || raw.height == 0) return result;
  // The pixel buffer moves into the section; raw.pixels must not be used after this, while the
  // other fields of raw still hold.
  DibSection_t image = DibSection_t::Adopt(raw.width, raw.height, std::move(raw.pixels));
  // ApplyExifOrientation would hand back a plain copy for other values; testing here saves copying
  // an image that is already upright.
  if (raw.orientation >= 2 && raw.orientation <= 8) {
    image = ApplyExifOrientation(image, raw.orientation);
  }
  result.image = std::make_unique<DibSection_t>(std::move(image));
  return result;
}

std::vector<std::uint8_t> EncodeImage(const DibSection_t& image, ContainerFormat_t format) {
  std::vector<std::uint8_t> bytes;
  // The encoder runs only for PNG. The throw repeats the format test to tell the two failures
  // apart: another format is not supported, a PNG that could not be encoded is invalid data.
  if (format != ContainerFormat_t::kPng || !impl::EncodePng(image, bytes)) {
    throw win::Error_t(__FILE__, __LINE__,
                       format != ContainerFormat_t::kPng ? win::kErrorNotSupported
                                                         : win::kErrorInvalidData);
  }
  return bytes;
}

int ReadExifOrientation(const std::uint8_t* p, std::size_t n) {
  static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  // Six marker bytes and the eight-byte TIFF header must be there, which covers the fixed reads at
  // offsets 0 to 7 below.
  if (p == nullptr || n < 6 + 8 || std::memcmp(p, kExif, 6) != 0) return 0;
  const std::uint8_t* tiff = p + 6;
  const std::size_t size = n - 6;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    little = true;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    little = false;
  } else {
    return 0;
  }
  // Neither reader checks bounds, so each offset must be proven to lie inside size first. The
  // bytes 01 12 give 0x0112 in big-endian data and 0x1201 in little-endian data.
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? (tiff[at] | (tiff[at + 1] << 8)) : ((tiff[at] << 8) | tiff[at + 1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t { return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2)); };
  // 42 is the fixed TIFF number after the byte order mark; read in the wrong order it would come
  // out as 0x2A00.
  if (u16(2) != 42) return 0;
  const std::size_t ifd = u32(4);
  // The offset comes from the data and may be as large as 0xFFFFFFFF. Comparing first and then
  // subtracting cannot wrap, where ifd + 2 could with a 32-bit size_t.
  if (ifd > size || size - ifd < 2) return 0;
  const std::size_t count = u16(ifd);
  for (std::size_t i = 0; i < count; ++i) {
    // Entries of 12 bytes follow the two-byte count: with ifd at 8, entry 0 starts at 10 and entry
    // 1 at 22.
    const std::size_t entry = ifd + 2 + 12 * i;
    // count is only a claim of the data, so the walk ends at the first entry that does not fit
    // whole.
    if (entry > size || size - entry < 12) break;
    if (u16(entry) != 0x0112) continue;
    // SHORT (type 3), at least one value, held in the entry itself.
    if (u16(entry + 2) != 3 || u32(entry + 4) < 1) return 0;
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order. It is
    // returned as stored, even outside 1 to 8, so callers must check the range.
    return int(u16(entry + 8));
  }
  return 0;
}

DibSection_t ApplyExifOrientation(const DibSection_t& image, int orientation) {
  if (orientation < 2 || orientation > 8 || !image.HasPixels()) return image;
  const int w = image.GetWidth(), h = image.GetHeight();
  // Orientations 5 to 8 exchange the sides, so the output is h wide and w high.
  const bool swap = orientation >= 5;
  DibSection_t out(swap ? h : w, swap ? w : h);
  const int ow = out.GetWidth(), oh = out.GetHeight();
  for (int y = 0; y < oh; ++y) {
    std::uint32_t* row = out.GetRow(y);
    for (int x = 0; x < ow; ++x) {
      // Works backwards: for each output pixel it finds the source pixel, so no output pixel is
      // missed. With a 3 x 2 source and orientation 6 the output is 2 x 3; its (0, 0) comes from
      // source (0, 1) and its (1, 0) from (0, 0), so the left column becomes the top row.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                     // mirrored
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;     // upside down
        case 4: sy = h - 1 - y; break;                     // mirrored vertically
        case 5: sx = y, sy = x; break;                     // transposed
        case 6: sx = y, sy = h - 1 - x; break;             // turned a quarter clockwise
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;     // transversed
        case 8: sx = w - 1 - y, sy = x; break;             // turned a quarter anticlockwise
      }
      row[x] = image.GetRow(sy)[sx];
    }
  }
  return out;
}

void ApplyTransparencyRule(DibSection_t& image, SourceFormat_t format) {
  if (!image.HasPixels()) return;
  std::uint32_t* p = image.GetPixels();
  const std::size_t count = std::size_t(image.GetPixelCount());
  switch (format) {
    case SourceFormat_t::kIndexed1:
    case SourceFormat_t::kIndexed2:
    case SourceFormat_t::kIndexed4:
    case SourceFormat_t::kIndexed8:
      // Palette sources get the tolerant test and the direct colour formats below the exact one:
      // 0xFFFE00FF is cleared here but kept in a 24-bit picture.
      for (std::size_t i = 0; i < count; ++i) {
        if (IsNearMagenta(p[i])) p[i] = 0;
      }
      break;
    case SourceFormat_t::kBgr555:
    case SourceFormat_t::kBgr565:
    case SourceFormat_t::kBgr24:
      image.ReplaceColour(0xFFFF00FFu, 0);
      break;
    default: break;
  }
}

std::unique_ptr<DibSection_t> LoadImageFile(const std::wstring& path) {
  return LoadFileOrNull(path, nullptr);
}

std::unique_ptr<DibSection_t> LoadImageFileWithTransparency(const std::wstring& path) {
  SourceFormat_t format = SourceFormat_t::kUnknown;
  auto image = LoadFileOrNull(path, &format);
  if (image) ApplyTransparencyRule(*image, format);
  return image;
}

std::unique_ptr<DibSection_t> LoadImageFileScaled(const std::wstring& path, int maxWidth,
                                                  int maxHeight) {
  // The magenta must be cleared before scaling. Scaling blends neighbouring pixels, and a blended
  // edge would no longer match the rule and would show as a pink fringe.
  auto image = LoadImageFileWithTransparency(path);
  if (!image) return nullptr;
  return ScaledToFit(std::move(image), maxWidth, maxHeight);
}

std::unique_ptr<DibSection_t> LoadHeaderlessJpeg(const std::wstring& path) {
  std::vector<std::uint8_t> file;
  unsigned code = 0;
  if (!impl::ReadFileBytes(path, kMaxFileBytes, file, code)) {
    throw BadImageStream_t(__FILE__, __LINE__, path);
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(file.size() + 2);
  // Puts back the start-of-image marker. Sniff also wants 0xFF as the third byte, which has to be
  // the first byte of the file itself.
  bytes.push_back(0xFF);
  bytes.push_back(0xD8);
  bytes.insert(bytes.end(), file.begin(), file.end());
  return DecodeOrNull(bytes.data(), bytes.size());
}

std::unique_ptr<DibSection_t> LoadResourceImage(int resourceId, const std::wstring& resourceType) {
  std::unique_ptr<DibSection_t> image;
  try {
    const auto resource = win::LoadCustomResource(unsigned(resourceId), resourceType);
    image = DecodeOrNull(resource.data, resource.size);
  } catch (const win::Error_t&) {
    image.reset();
  }
  // A missing resource and one that does not decode both arrive here as null, so the caller has
  // one exception to handle for either.
  if (!image) throw ImageLoadFailed_t(__FILE__, __LINE__, resourceId, resourceType);
  return image;
}

void SaveImageFile(const DibSection_t& image, const std::wstring& path, ContainerFormat_t format) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeImage(image, format);
  } catch (const win::Error_t& e) {
    // Passes on the place and code of the encoding error, so the file error points to where the
    // failure arose.
    ThrowSaveFailure(e.GetSourceFile().c_str(), e.GetLine(), path, e.GetErrorCode());
  }
  unsigned code = 0;
  if (!impl::WriteFileAtomically(path, bytes, code)) ThrowSaveFailure(__FILE__, __LINE__, path, code);
}

Size_t GetImageFileSize(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  unsigned code = 0;
  if (!impl::ReadFileBytes(path, kMaxFileBytes, bytes, code)) {
    throw win::FileError_t(__FILE__, __LINE__, path, code);
  }
  impl::RawImage_t raw;
  const auto status = DecodeRaw(bytes.data(), bytes.size(), raw, true);
  if (status != impl::DecodeStatus_t::kOk) ThrowFor(status, __FILE__, __LINE__);
  // Must agree with the side exchange in ApplyExifOrientation: a stored 4000 x 3000 with
  // orientation 6 is reported as 3000 x 4000.
  if (raw.orientation >= 5 && raw.orientation <= 8) return Size_t(float(raw.height), float(raw.width));
  return Size_t(float(raw.width), float(raw.height));
}

namespace {

// The length-prefixed bytes of an image (see ReadImage); false when the
// stream failed.
bool ReadImageBytes(bin::istream& stream, std::vector<std::uint8_t>& bytes) {
  if (stream.fail()) return false;
  std::uint32_t length = 0;
  stream >> length;
  if (stream.fail()) return false;
  const std::int64_t remaining = stream.Remaining();
  // A negative remaining means the stream cannot tell. The length is widened to 64 bits so that
  // 0xFFFFFFFF stays a large positive number in the comparison.
  if ((remaining >= 0 && std::int64_t(length) > remaining) ||
      (remaining < 0 && std::size_t(length) > kMaxFileBytes)) {
    stream.setstate(bin::ios::failbit);
    return false;
  }
  // Read in steps, so a stream that cannot say what it holds and then runs
  // dry has never been given more memory than it delivered.
  constexpr std::uint32_t kStep = 1u << 20;
  bytes.clear();
  // A length of 0 skips the loop and succeeds with no bytes, which then fail to decode. A length
  // of 2500000 is read as 1048576, 1048576 and 402848 bytes.
  while (bytes.size() < length) {
    const std::uint32_t n = std::min<std::uint32_t>(kStep, length - std::uint32_t(bytes.size()));
    const std::size_t at = bytes.size();
    bytes.resize(at + n);
    stream.Read(bytes.data() + at, n);
    if (stream.fail()) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<DibSection_t> ReadImage(bin::istream& stream) {
  std::vector<std::uint8_t> bytes;
  if (!ReadImageBytes(stream, bytes)) return nullptr;
  return DecodeOrNull(bytes.data(), bytes.size());
}

std::unique_ptr<DibSection_t> ReadImage(bin::istream& stream, int maxWidth, int maxHeight) {
  std::vector<std::uint8_t> bytes;
  if (!ReadImageBytes(stream, bytes)) return nullptr;
  // The declared size decides before any pixel is allocated.
  impl::RawImage_t header;
  // The bytes are already consumed, so giving up here or below leaves the stream at whatever
  // follows the picture.
  if (DecodeRaw(bytes.data(), bytes.size(), header, true) != impl::DecodeStatus_t::kOk) return nullptr;
  // Widened before multiplying, since 65536 x 65536 does not fit in 32 bits. 1024 x 1024 is
  // exactly the limit and still passes.
  if (static_cast<long long>(header.width) * header.height > kMaxBoxedSourcePixels) return nullptr;
  auto image = DecodeOrNull(bytes.data(), bytes.size());
  if (!image) return nullptr;
  return ScaledToFit(std::move(image), maxWidth, maxHeight);
}

void WriteImage(bin::ostream& stream, const DibSection_t& image, ContainerFormat_t format,
                bool withLength) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeImage(image, format);
  } catch (const win::Error_t&) {
    stream.setstate(bin::ios::failbit);
    return;
  }
  // The prefix and the count given to Write are both 32 bits wide, so a larger size would be cut
  // off; it is refused before the prefix goes out.
  if (bytes.size() > 0xFFFFFFFFu) {
    stream.setstate(bin::ios::failbit);
    return;
  }
  if (withLength) stream << std::uint32_t(bytes.size());
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
}

void FitToBox(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
  outWidth = width;
  outHeight = height;
  // Besides the picture that fits, this turns away zero sides, which would make the ratio below
  // zero or a division by zero.
  if ((width <= maxWidth && height <= maxHeight) || width <= 0 || height <= 0 || maxWidth <= 0 ||
      maxHeight <= 0) {
    return;
  }
  const double ratio = double(width) / double(height);
  // The side that limits takes the box; for a square box this is the wider
  // side (a square image takes the box height and ratio times it as width).
  if (double(maxWidth) / ratio <= double(maxHeight)) {
    outWidth = maxWidth;
    outHeight = int(double(maxWidth) / ratio);
  } else {
    outHeight = maxHeight;
    outWidth = int(ratio * double(maxHeight));
  }
  // Truncation can reach 0 for extreme shapes: 1000 x 1 into 100 x 100 gives a height of 0.1,
  // raised here to 1.
  if (outWidth < 1) outWidth = 1;
  if (outHeight < 1) outHeight = 1;
}

// Stretches to exactly the size given; keeping the aspect ratio is up to the caller, which gets
// its size from FitToBox.
DibSection_t ScaleImage(const DibSection_t& image, int width, int height) {
  DibSection_t scaled(width, height);
  {
    // The inner block destroys the renderer before the section it draws into is returned.
    GdiPlusRenderer_t renderer(scaled);
    renderer.DrawImage(Rect_t(0, 0, float(width), float(height)), image);
  }
  return scaled;
}

}  // namespace gdi
