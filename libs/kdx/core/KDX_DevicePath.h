#pragma once
// Paths on a device's storage built from names that come from outside: the
// locations of a device description, the names of files found on the drive,
// a caller's base name. A unit's FAT volume ignores ASCII case, so each
// component is matched to what the folder holds without regard to it; a
// component that is not there yet is kept as written (and created so). A
// ".." step, a drive designator or an empty path never leaves the device
// root: such a location is refused.

#include <string>
#include <vector>

namespace kdx {

// Equal when they differ at most in ASCII case.
bool SameAsciiNoCase(const std::wstring& a, const std::wstring& b);

// The components of a relative location, split at "/" and "\", empty and
// "." steps dropped. kdx::MSTORException_t (sourceFile, line) for a ".."
// step or a component holding ":". A symbolic link below a drive's root is
// refused as well (ResolveInside): it could lead anywhere.
std::vector<std::wstring> SplitLocation(const std::wstring& location, const char* sourceFile, unsigned line);

// The folder (ending with "/") followed by the components, each replaced by
// the entry of its folder that matches it without ASCII case when there is
// one (an exact match first). A component with wildcards is kept as written.
std::wstring ResolveUnder(const std::wstring& folder, const std::vector<std::wstring>& components);
// The same below a device root, where a component that is a symbolic link
// would lead elsewhere: kdx::MSTORException_t (sourceFile, line) for one.
std::wstring ResolveInside(const std::wstring& root, const std::vector<std::wstring>& components,
                           const char* sourceFile, unsigned line);

}  // namespace kdx
