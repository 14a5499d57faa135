#pragma once
// MiniZip's file functions over a descriptor we opened ourselves, so the
// archive is read or written exactly where our checks looked (a temporary
// file made exclusively, an archive opened once), never reopened by name.

#include <minizip/ioapi.h>

namespace zip::impl {

struct FdIo_t {
  int fd = -1;  // stays the caller's; each open works on a duplicate
  int writeError = 0;  // the errno of the last write that failed
};

// The functions read and write io's descriptor, and note a failed write in
// it, so the caller can say why the zip layer gave up (a full disk).
zlib_filefunc64_def MakeFdFileFunctions(FdIo_t* io);

}  // namespace zip::impl
