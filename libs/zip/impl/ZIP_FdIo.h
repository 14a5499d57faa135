#pragma once
// MiniZip's file functions over a descriptor we opened ourselves, so the
// archive is read or written exactly where our checks looked (a temporary
// file made exclusively, an archive opened once), never reopened by name.

#include <minizip/ioapi.h>

namespace zip::impl {

// The functions read and write the descriptor (which stays the caller's; each
// open works on a duplicate).
zlib_filefunc64_def MakeFdFileFunctions(int* fd);

}  // namespace zip::impl
