#pragma once
// Well-known folders, and creating and removing folders. Texts end with "/"
// as the Windows forms end with "\".

#include <string>

namespace win {

class BytesProcessedIntf_t;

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

// A private folder for the sockets and locks of running programs, ending
// with "/": "korvex-<name>/" in $XDG_RUNTIME_DIR when that is an absolute
// path, else "<name>/" in the private temporary folder. Each level made here
// has mode 0700 and must be a real folder of ours (else win::FileError_t);
// one that others may enter is closed to them.
std::string GetPrivateRuntimeFolder(const std::string& name);

// The system's own folder ("/") and the folder of its kernel drivers
// ("/lib/modules/<release>/"); neither is created.
std::wstring GetWindowsFolder();
std::wstring GetDriversFolder();

// Machine-wide data of the maker: the first of $XDG_DATA_DIRS (default
// /usr/local/share) + "KORVEX/", then the sub-folder + "/" when given. Every
// level is created when missing; failure throws win::FileError_t.
std::wstring GetCommonDataFolder(const std::wstring& subFolder = {});
// Per-user data of the maker: $XDG_DATA_HOME (default ~/.local/share) +
// "/KORVEX/", then the sub-folder + "/" when given; created when missing.
std::wstring GetUserDataFolder(const std::wstring& subFolder = {});
// GetUserDataFolder(product name), then the sub-folder + "/" when given.
std::wstring GetAppUserDataFolder(const std::wstring& subFolder = {});
// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
// ~/Documents); created when missing.
std::wstring GetMyDocumentsFolder();
// The documents folder + string resource 10100 ("My Korvex") + "/", then the
// sub-folder + "/" when given; every level is created when missing.
std::wstring GetAppDocumentsFolder(const std::wstring& subFolder = {});

// Windows file attribute bits that the deletion functions can clear. Only
// read-only has a meaning here: a file is read-only when its owner may not
// write it; clearing the bit gives the owner write permission.
constexpr unsigned kFileAttributeReadOnly = 0x1;

// Creates the one folder the path names; its parent must exist. True when
// created, false when it exists already as a folder (or is the root). Any
// other failure, a file occupying the name included (the file is kept),
// throws win::FileError_t with the path; an empty path is a failed check.
bool CreateDirectories(const std::wstring& path);

// Creates every missing level of a folder path that ends with "/"; true when
// any level was created. The root of an absolute path is never created; a
// relative path has all its levels created. A path not ending in "/" has its
// last step fail as a check (glo::Assert_t) after the levels before it.
bool CreateFolder(const std::wstring& path);

// When nothing exists at the file path, creates its folder (all levels).
void EnsureParentFolder(const std::wstring& filePath);

// Deletes a folder and everything in it. Symbolic links are removed
// themselves and never followed (a link given as the folder removes only the
// link). Read-only files are only deleted when kFileAttributeReadOnly is among
// the attributes to clear (it also makes read-only folders writable);
// otherwise deleting one throws win::FileError_t with its path. The progress
// receives the size of each deleted file. Failures throw win::FileError_t.
void DeleteFolderTree(const std::wstring& folder, unsigned attributesToClear,
                      BytesProcessedIntf_t* progress = nullptr);

// Deletes the files "folder/*.extension" (the extension may start with ".";
// names match without case); false when any of them could not be deleted.
bool DeleteFiles(const std::wstring& folder, const std::wstring& extension, unsigned attributesToClear);

}  // namespace win
