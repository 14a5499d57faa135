#pragma once
// The program's help book: its files are compiled into the program and
// handed to the help window through the toolkit's memory file system.

#include <wx/string.h>

namespace vd {

// Puts the book's files into the memory file system (once per run) and gives
// the location of its project file; win::Error_t when a file is missing.
wxString GetHelpBookLocation();

}  // namespace vd
