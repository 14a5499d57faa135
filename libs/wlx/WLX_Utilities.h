#pragma once
// The folder of installed web links and installing a .wlx file into it.

#include <string>

namespace wlx {

// "Web Link Extensions" in the maker's per-user data folder, created when
// missing; it ends with a separator, so names are appended directly.
std::wstring GetWebLinksFolder();
// The folder followed by "*.wlx".
std::wstring GetWebLinksSearchPattern();

// Copies a web-link file into the folder, asking before it replaces one
// (messages 10805, 10806) and reporting its failures (10803, 10804, 10808)
// and, with announce set, its success (10802). The bytes that were checked
// are the ones installed, through a temporary file renamed over the target,
// so a failed copy leaves an installed file whole. True when it was copied.
bool InstallWebLinkFile(const std::wstring& path, bool announce);
// The same into another folder (ending with a separator).
bool InstallWebLinkFile(const std::wstring& path, bool announce, const std::wstring& folder);

}  // namespace wlx
