// Feeds the bytes to the image decoder, to the EXIF orientation reader and, as
// a binary stream, to the length-prefixed image reader. Each must end in an
// image or a clear error, within the size limit.
#include <cstdint>
#include <cstdlib>

#include "bin/BIN_stringstream.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto decoded = gdi::DecodeImage(data, size);
    if (decoded.image) {
      std::size_t bytes = 0;
      if (!gdi::CheckedImageBytes(decoded.image->GetWidth(), decoded.image->GetHeight(), bytes)) {
        std::abort();
      }
    }
  } catch (const glo::Exception_t&) {
  }
  const int orientation = gdi::ReadExifOrientation(data, size);
  (void)orientation;
  bin::stringstream stream(std::vector<std::uint8_t>(data, data + size));
  for (int i = 0; i < 4 && stream.good(); ++i) gdi::ReadImage(stream);
  return 0;
}
