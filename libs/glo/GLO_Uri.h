#pragma once
// Conversion between file paths and the URI text of exchange files
// ("file:///C:/My%20Maps/a.gpx").

#include <string>

namespace glo {

// Decodes the %XX escapes of a URI into bytes of the code page and drops a
// leading "file://". Code pages 1252 and 65001 take any text; with another
// code page only a text made of escapes alone is decoded (in the ASCII code
// page), any other gives an empty path. A "%" without two hexadecimal digits
// after it stands for itself.
std::wstring DecodeUriReference(const std::wstring& uri, unsigned codePage);

// Encodes a path as URI text: a scheme prefix up to "://" is kept, the rest
// is written as UTF-8 with every byte outside the unreserved and path
// characters escaped as %XX.
std::wstring FilePathToUri(const std::wstring& path);

}  // namespace glo
