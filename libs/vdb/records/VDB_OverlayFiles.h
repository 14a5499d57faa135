#pragma once
// The folder where the program keeps the images it unpacks for ground
// overlays, and deletion that never reaches outside it: overlay records
// come from documents and the clipboard, so the paths they name are
// outside input.

#include <string>

namespace vdb {

// The program's per-user data folder (ends with "/"), created when missing.
// Computed once per run.
const std::wstring& GetOverlayImageFolder();

// True when the path names something strictly below the overlay image
// folder once ".", ".." and symbolic links are resolved.
bool IsInOverlayImageFolder(const std::wstring& path);

// Deletes the file when it lies below the overlay image folder; true when a
// file was deleted. Anything else is left alone.
bool DeleteOverlayImageFile(const std::wstring& path);

// Deletes the folder with everything in it when it lies below the overlay
// image folder (never the folder itself); failures are ignored. True when
// it was deleted.
bool DeleteOverlayImageFolder(const std::wstring& path);

}  // namespace vdb
