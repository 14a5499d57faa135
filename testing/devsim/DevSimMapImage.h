#pragma once
// The unit's own reading of a map image it was sent as a region: the
// container's header, its first partition's allocation table and directory,
// and one file's bytes. Written from the container's layout alone, so the
// program's image writer is checked by a reader that is not its own.

#include <optional>
#include <string>

#include "devsim/DevSimBytes.h"

namespace devsim {

// The map-set directory a unit keeps inside its map image.
inline constexpr const char* kMapSetDirectoryName = "VARDENTI.VDT";

// The named file of the image's first partition; nothing when the bytes are
// no image, the file is not there or its chain leaves the image.
std::optional<Bytes> ImageFile(const Bytes& image, const std::string& name);

}  // namespace devsim
