#pragma once
// MD5 sums of files (downloaded update files are checked with them).

#include <functional>
#include <string>

#include "win/WIN_BytesProcessed.h"

namespace win {

// The MD5 digest of the file as 32 lower-case hexadecimal digits. The file
// is read in blocks of 32768 bytes; after each block the progress hears its
// size and cancelRequested is asked, and a request raises glo::Terminate_t
// (WIN_CreateMD5Sum line 88). A file that cannot be read throws
// win::FileError_t; a failure of the hash win::Error_t.
std::wstring CreateMD5Sum(const std::wstring& fileName, BytesProcessedIntf_t& progress,
                          const std::function<bool()>& cancelRequested);
std::wstring CreateMD5Sum(const std::wstring& fileName);

// The same with any cancellation source that answers IsRequested (the
// cancellation functors of the thread library).
template <class Cancel>
  requires requires(const Cancel& c) { c.IsRequested(); }
std::wstring CreateMD5Sum(const std::wstring& fileName, BytesProcessedIntf_t& progress, Cancel& cancel) {
  return CreateMD5Sum(fileName, progress, std::function<bool()>([&cancel] { return cancel.IsRequested(); }));
}

}  // namespace win
