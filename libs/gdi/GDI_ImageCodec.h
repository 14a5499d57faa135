#pragma once
// Image files, resources and byte streams to DIB sections and back. Reads PNG
// (libpng), JPEG (libjpeg-turbo, EXIF orientation applied) and uncompressed
// BMP; writes PNG. Everything read is outside input: every size is checked
// before anything is allocated for it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"

namespace gdi {

// The pixel layout of the decoded source, which decides its transparency rule.
enum class SourceFormat_t {
  kUnknown,
  kIndexed1,
  kIndexed2,
  kIndexed4,
  kIndexed8,
  kBgr555,
  kBgr565,
  kBgr24,   // 8 bits per channel, no alpha (PNG RGB, JPEG colour, BMP 24)
  kBgr32,   // 32 bits without alpha (BMP 32)
  kBgra32,  // with alpha
  kGray,
  kCmyk,
  kOther,   // 16 bits per channel and the like
};

enum class ContainerFormat_t { kPng, kJpeg, kBmp };

struct DecodedImage_t {
  std::unique_ptr<DibSection_t> image;  // null: the data holds no picture
  SourceFormat_t format = SourceFormat_t::kUnknown;
};

// Decodes a whole image from memory. Undecodable data, an unknown format and
// a declared size beyond kMaxImageBytes raise win::Error_t.
DecodedImage_t DecodeImage(const std::uint8_t* data, std::size_t size);
// Encodes the image; only PNG is written (other formats raise win::Error_t).
std::vector<std::uint8_t> EncodeImage(const DibSection_t& image, ContainerFormat_t format);

// EXIF orientation 2..8 applied to an image (1 and anything else: unchanged).
DibSection_t ApplyExifOrientation(const DibSection_t& image, int orientation);
// The orientation tag (274) of IFD0 in an APP1 "Exif" segment's payload, or 0.
int ReadExifOrientation(const std::uint8_t* payload, std::size_t size);

// Transparency for sources without alpha: indexed -> every pixel with red >
// 223, green <= 2 and blue > 157 becomes 0; 16 and 24-bit -> every opaque
// magenta pixel becomes 0; other formats unchanged.
void ApplyTransparencyRule(DibSection_t& image, SourceFormat_t format);

// Loaders: any failure yields null, and leaves the reason as the thread's
// last error (win::GetLastError): the file's, or kErrorInvalidData for data
// that holds no picture.
std::unique_ptr<DibSection_t> LoadImageFile(const std::wstring& path);
std::unique_ptr<DibSection_t> LoadImageFileWithTransparency(const std::wstring& path);
// With transparency, scaled down to fit the box when larger, keeping its
// aspect ratio.
std::unique_ptr<DibSection_t> LoadImageFileScaled(const std::wstring& path, int maxWidth,
                                                  int maxHeight);
// A JPEG stored without its start-of-image marker. A file that cannot be
// opened raises BadImageStream_t; decoding failures yield null.
std::unique_ptr<DibSection_t> LoadHeaderlessJpeg(const std::wstring& path);
// A custom resource of the program (images are of type "PNG"); a missing
// resource or one that yields no picture raises ImageLoadFailed_t naming the
// id and type.
std::unique_ptr<DibSection_t> LoadResourceImage(int resourceId, const std::wstring& resourceType);

// Encodes into the file through a temporary file in the same folder that is
// renamed over it; failures raise glo::FileError_t with the path, whose
// message gives the system's reason and the path.
void SaveImageFile(const DibSection_t& image, const std::wstring& path, ContainerFormat_t format);
// Width and height as the image will load (EXIF rotations swap them), read
// from the headers only. A file without picture gives (0, 0); a file that
// cannot be read raises win::FileError_t naming it, undecodable headers
// win::Error_t.
Size_t GetImageFileSize(const std::wstring& path);

// Length-prefixed images in a binary stream: a 4-byte little-endian length,
// then that many bytes of an encoded image (user-data thumbnails, in PNG).
//
// ReadImage returns null without reading from a stream that has failed. The
// length is outside input: one beyond the bytes the stream has left (or, when
// it cannot tell, beyond kMaxImageBytes) fails the stream before anything is
// allocated, and bytes that run out fail it too. Bytes that are all there but
// do not decode are consumed and give null with the stream intact.
std::unique_ptr<DibSection_t> ReadImage(bin::istream& stream);
// The same for a picture that has a size of its own (a thumbnail): one larger
// than the box is scaled down to fit it, and one of more than
// kMaxBoxedSourcePixels is not decoded at all (null, the stream intact), so a
// stored picture declaring a huge size costs no more than its bytes.
constexpr long long kMaxBoxedSourcePixels = 1 << 20;
std::unique_ptr<DibSection_t> ReadImage(bin::istream& stream, int maxWidth, int maxHeight);
// Writes the encoded image, its length first when asked. An encoding failure
// sets the stream's fail state and writes nothing.
void WriteImage(bin::ostream& stream, const DibSection_t& image, ContainerFormat_t format,
                bool withLength);

// Fitting w x h into a box: unchanged when it fits; otherwise the side that
// limits is set to the box and the other follows the aspect ratio, truncated
// (at least 1).
void FitToBox(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);
// A copy drawn (bilinear, anti-aliased) at the new size.
DibSection_t ScaleImage(const DibSection_t& image, int width, int height);

}  // namespace gdi
