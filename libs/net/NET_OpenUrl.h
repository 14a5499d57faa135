#pragma once
// Opening a web address or a file with the desktop's handler for it (the
// browser for a web page), as the user would by clicking it.

#include <functional>
#include <string>

namespace net {

// Hands the address or file to xdg-open as its one argument (no shell, no
// owner window) and does not wait for the handler. A text that xdg-open
// would read as an option (one starting with "-") is refused. True when the
// handler could be started.
bool OpenUrl(const std::wstring& urlOrFile);

// Tests record what would be opened instead of starting a handler: the
// function replaces the opening (an empty function puts the real one back);
// the previous function is returned.
using OpenUrlFunction_t = std::function<bool(const std::wstring&)>;
OpenUrlFunction_t SetOpenUrlFunction(OpenUrlFunction_t function);

}  // namespace net
