#pragma once
// Starting programs outside ours (a browser through xdg-open, a globe
// viewer): always an argument vector handed to the program itself, never a
// command line for a shell, so no text of a document or a setting can become
// a command.

#include <string>
#include <vector>

namespace win {

// The program a name stands for: a name with a "/" when it is an executable
// regular file, else the first executable regular file of that name in the
// folders of PATH. Empty when there is none.
std::wstring FindProgram(const std::wstring& name);

// Starts arguments[0] (found as FindProgram finds it) with the arguments and
// does not wait for it. The program reads /dev/null and inherits no
// descriptor of ours but standard output and error; it is reaped when it
// ends. True when it started; false (last error set) when there is no such
// program, no argument, or it could not be executed.
bool StartProgram(const std::vector<std::wstring>& arguments);

}  // namespace win
