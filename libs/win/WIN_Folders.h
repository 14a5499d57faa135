#pragma once
// Well-known folders. Texts end with "/" as the Windows forms end with "\".

#include <string>

namespace win {

// The user's private temporary folder: $TMPDIR (or /tmp) + "korvex-<uid>/",
// created with mode 0700 when missing and refused when it is a symbolic link
// or belongs to another user (a shared /tmp must not let others plant files
// we then write through). Re-created on every call when deleted meanwhile.
std::wstring GetTempFolder();

// The temporary folder + product name + "/"; created when missing.
std::wstring GetAppTempFolder();

// Creates one folder level with the given mode unless it exists as a real
// folder owned by us; throws win::FileError_t otherwise.
void EnsurePrivateFolder(const std::string& path, unsigned mode);

}  // namespace win
