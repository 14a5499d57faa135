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

// Why a location is refused, as the detail of the failure names it after
// the location.
inline constexpr const wchar_t* kClimbsOut = L"is refused: a \"..\" step would lead out of the device's folder.";
inline constexpr const wchar_t* kNamesDrive = L"is refused: it names another drive.";
inline constexpr const wchar_t* kIsLink = L"is refused: it is a link, which could lead out of the device's folder.";
inline constexpr const wchar_t* kNotAFile = L"is refused: it is not a plain file.";

// Equal when they differ at most in ASCII case.
bool SameAsciiNoCase(const std::wstring& a, const std::wstring& b);

// The components of a relative location, split at "/" and "\", empty and
// "." steps dropped. kdx::MSTORTroubleCommunicating_t (sourceFile, line),
// whose detail names the location and why, for a ".." step or a component
// holding ":". A symbolic link below a drive's root is
// refused as well (ResolveInside): it could lead anywhere.
std::vector<std::wstring> SplitLocation(const std::wstring& location, const char* sourceFile, unsigned line);

// The folder (ending with "/") followed by the components, each replaced by
// the entry of its folder that matches it without ASCII case when there is
// one (an exact match first). A component with wildcards is kept as written.
std::wstring ResolveUnder(const std::wstring& folder, const std::vector<std::wstring>& components);
// The same below a device root, where a component that is a symbolic link
// would lead elsewhere: kdx::MSTORTroubleCommunicating_t (sourceFile, line)
// naming it.
std::wstring ResolveInside(const std::wstring& root, const std::vector<std::wstring>& components,
                           const char* sourceFile, unsigned line);

// A file a search found in a folder of the device, read from there: its
// path when it is a plain file; a link or anything else (a device node, a
// pipe) is kdx::MSTORTroubleCommunicating_t naming it, since a read would
// follow it out of the device or never end.
std::wstring FoundFileInside(const std::wstring& folder, const std::wstring& name, const char* sourceFile,
                             unsigned line);

}  // namespace kdx
