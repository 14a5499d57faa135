#pragma once
// Reading a web-link file, the part of the stand-in (see
// WLX_InstallWebLinkFile.h) that sees outside input.
//
// Stand-in until the web-link subsystem lands: a file is accepted when it is
// a well-formed XML document without a DOCTYPE (the format has none) within
// the XML layer's bounds; its version is the text of its first "version"
// element, blanks around it removed, empty when there is none.

#include <cstddef>
#include <string>

namespace wlx {

// Web-link files are small; a larger file is not one.
constexpr std::size_t kMaxWebLinkBytes = std::size_t(1) << 20;

// The version of a web-link file held in bytes; false when they are not one.
bool ReadWebLink(const std::string& bytes, std::wstring& version);
// The same for a file, which must be a regular file of at most
// kMaxWebLinkBytes bytes; the bytes read are kept for installing them.
bool ReadWebLinkFile(const std::wstring& path, std::string& bytes, std::wstring& version);

}  // namespace wlx
