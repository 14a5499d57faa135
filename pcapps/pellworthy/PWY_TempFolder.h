#pragma once
// Whether the temporary folder can be used, and if not, what to tell.

#include <string>

namespace app {

// Empty when the temporary folder is one of the user's own; otherwise the
// text that names it and says why it is refused (a link, something that is
// no folder, another user's folder): nothing is written through it, and
// the search for units may find none without it.
std::wstring TempFolderTrouble();

}  // namespace app
