#pragma once
// Whether a save may write a file. Saves replace their target by renaming a
// finished temporary file over it, so the target itself is never opened for
// writing; these checks stand in for the open that would have proved the
// target writable, without creating or truncating anything.

#include <string>

namespace vd {

// An existing regular file the user may write (following a link to its
// target); false for a read-only or missing file, which Save does not
// write but offers Save As for.
bool IsWritableFile(const std::wstring& path);
// An existing target must be a writable file, and its folder (where the
// temporary file goes) an existing folder the user may write. A file or folder without any write permission
// counts as read-only even for a user the system would let write it.
bool IsWritableTarget(const std::wstring& path);

}  // namespace vd
