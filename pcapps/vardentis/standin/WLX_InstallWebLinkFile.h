#pragma once
// Installing a web-link file given on the command line.
//
// Stand-in until the web-link manager lands: a file is accepted when it
// reads as a web link (wlx/WLX_WebLinkFile.h). It is copied into the folder "Web Link
// Extensions" of the per-user data folder, through a temporary file renamed
// over it. The replace questions are not asked yet: an installed file of
// that name is replaced.

#include <string>

namespace wlx {

// The folder the links are installed in (created when missing).
std::wstring GetWebLinksFolder();

// Reports its own failures (messages 10803, 10804, 10808) and, with
// announce set, its success (10802). True when the file was copied.
bool InstallWebLinkFile(const std::wstring& path, bool announce);

}  // namespace wlx
