// Whole image files in and out, through the project's file and save layers.

#include <string>

#include "fil/FIL_File.h"
#include "fil/FIL_FileError.h"
#include "gdi/impl/GDI_Codecs.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace gdi::impl {

bool ReadFileBytes(const std::wstring& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   unsigned& errorCode) {
  out.clear();
  try {
    fil::File_t file(path, 0, 0);
    const std::uint32_t size = file.GetSize();
    if (size > maxBytes) {
      errorCode = win::kErrorNotEnoughMemory;
      return false;
    }
    out.resize(size);
    const std::uint32_t got = size == 0 ? 0 : file.Read(out.data(), size);
    out.resize(got);  // a file that shrank meanwhile: keep what is there
    return true;
  } catch (const fil::FileError_t&) {
    errorCode = win::GetLastError();
    if (errorCode == 0) errorCode = win::kErrorFileNotFound;
    return false;
  }
}

bool WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                         unsigned& errorCode) {
  try {
    win::SaveFileBytes(path, bytes.data(), bytes.size());
    return true;
  } catch (const win::Error_t& e) {
    errorCode = e.GetErrorCode();
    return false;
  }
}

}  // namespace gdi::impl
