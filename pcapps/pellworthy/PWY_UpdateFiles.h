#pragma once
// The update files of a run: what the command line's file argument (or, in
// the automatic mode, the current folder) offers the candidates, and the
// files of an offline folder that the offline batch sends one by one.

#include <functional>
#include <string>
#include <vector>

#include "PWY_Candidates.h"
#include "PWY_CommandLineInfo.h"

namespace app {

// The extension of a path's file name in lower case (".rgn"), empty without one.
std::string LowerExtension(const std::string& path);

// Shows a message of the updater's string table formatted with one
// argument (none when empty), with message-box flags.
using ShowMessage_t = std::function<void(unsigned message, const std::string& argument, unsigned flags)>;

inline constexpr unsigned kFileMissingMessage = 154;
inline constexpr unsigned kNoUpdateFileMessage = 155;
inline constexpr unsigned kMbIconStop = 0x10;
inline constexpr unsigned kMbIconExclamation = 0x30;

// Empties the candidates and fills them:
// - a folder argument (with or without the trailing "/") offers its ".bin"
//   files, then its ".rgn" files, to the file-name rule;
// - a file argument of the extension .rgn, .bin, .kcd or .img (any case) is
//   offered to the rule and, when no rule-named file results, becomes the
//   explicit file; another extension adds nothing;
// - without an argument, only in the automatic mode: the ".bin" and ".rgn"
//   files of the current folder, and with an upload region its upload path
//   as the explicit file (which then wins over the rule-named ones: the user
//   named it), else the current folder's ".img" files while no rule-named
//   file is there (the last one found stays).
// A missing argument shows 154 with the argument and answers false; an
// argument that gives nothing shows 155 with the program's name and answers
// false. A file that cannot be looked at for another reason throws
// win::Error_t.
bool CollectUpdateFiles(const std::string& argument, const CommandLineInfo_t& commandLine, Candidates_t& candidates,
                        const std::string& programName, const ShowMessage_t& show,
                        const std::string& currentFolder = ".");

// The files (not folders) of the folder, in the order the file system gives
// them, each as the folder joined with its name. A folder that cannot be
// read gives none.
std::vector<std::string> ListFolderFiles(const std::string& folder);

// The folder and the name joined by one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace app
