// Every input must end in an object or one of the four failures of the
// geotag reader; anything else (a crash, a failed internal check, another
// exception, a leak) is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "xif/XIF_Exception.h"
#include "xif/XIF_Image.h"

namespace {

// A folder only this process can enter, made once.
const std::string& PhotoPath() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/xif-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    return folder + "/photo.jpg";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = PhotoPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  try {
    const xif::Image_t image(std::wstring(path.begin(), path.end()));
    if (image.GetPosition().IsSet()) image.GetPosition().Get().GetAltitude();
    image.GetMapDatum();
  } catch (const xif::UnknownImage_t&) {
  } catch (const xif::NoExifData_t&) {
  } catch (const xif::InvalidExifData_t&) {
  } catch (const xif::ExivError_t&) {
  }
  return 0;
}
