#pragma once
// Opening a link of a record (a file or a URL) with the desktop. Record
// texts are outside input: only http, https and mailto URLs and existing
// regular files (links followed) that are neither executable nor desktop
// launchers are opened, after the user confirms, by starting xdg-open with
// the link as its one argument and no shell.

#include <string>
#include <vector>

namespace afx {

// "The link, %1$@,  could not be opened."
inline constexpr unsigned kIdsLinkCouldNotOpen = 4132;

enum class LinkKind_t { kRefused, kUrl, kFile };

// What the text is as a link.
LinkKind_t ClassifyLink(const std::wstring& link);

// Asks the user (string 37200 with the link), then starts xdg-open. A link
// that is refused, or a start that fails, shows string 4132 with the link
// (OK/Cancel, the answer ignored). True when the program was started.
bool OpenLink(const std::wstring& link);

// Starts a program found on PATH with the argument vector (argv[0] is the
// program), without a shell, and does not wait for it; false when it could
// not be started.
bool SpawnProgram(const std::vector<std::string>& argv);

}  // namespace afx
