#pragma once
// The text of the Copyright Info dialog: the program's copyright line, then
// the notices of the libraries this build ships whose licences ask for one,
// each block opened by a line of 60 underscores.

#include <string>

namespace vd {

std::wstring GetCopyrightNotice(const std::wstring& programCopyright);

}  // namespace vd
