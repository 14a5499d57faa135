#pragma once
// Paths made from the texts of KML files and archives, which are outside
// input: a name taken from a document, an href or an archive never leads
// out of the folder it is put in.

#include <string>

namespace kml::impl {

// One path component: separators and control characters become "_"; an
// empty name, "." and ".." become "_". Long names are cut to fit a file
// system's name limit.
std::wstring SafePathComponent(const std::wstring& name);

// The part of an href after its last "/" or "\".
std::wstring HrefFileName(const std::wstring& href);

// The image an href names beside a KML file: folder + href, when the href is
// a relative path without a scheme or a ".." step and names a regular file
// that lies, links followed, inside the folder. Empty otherwise.
std::wstring LocalImageOf(const std::wstring& folder, const std::wstring& href);

// The folder part of a path (with its trailing "/"), as the path splitter
// gives it.
std::wstring FolderOf(const std::wstring& path);

}  // namespace kml::impl
