#pragma once
// ".bmp" files: the 14-byte file header, the bitmap information (header and
// colour table) and the pixels, without gaps.

#include <cstdint>
#include <string>
#include <vector>

namespace win {

// Replaces the file only once all of it was written; failures are
// win::FileError_t. Pictures and screenshots land in a folder under names a
// unit gives, so only a regular file there is replaced: a link or any other
// kind of file at the path is refused.
void WriteBitmapFile(const std::wstring& path, const std::vector<std::uint8_t>& information,
                     const std::vector<std::uint8_t>& pixels);
// win::FileError_t when the file does not open; glo::FileError_t when it
// does not start with "BM", or its header's sizes do not fit the file
// (checked before anything is allocated), or it ends early.
void ReadBitmapFile(const std::wstring& path, std::vector<std::uint8_t>& information,
                    std::vector<std::uint8_t>& pixels);

}  // namespace win
