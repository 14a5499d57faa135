#pragma once
// The dialogs of subsystems not built yet that the application's commands
// open: the installed products' slide show.
//
// Stand-ins until those subsystems land, each of which replaces its own:
// a command whose dialog is missing says so with message 38300, naming the
// command by its menu text; nothing is changed.

#include <string>

#include "VD_AppCommands.h"

namespace vd::standin {

// 38300: "<command>" is not available in this version of <program>. The
// menu text loses its mnemonic, its accelerator and a trailing "...".
void ShowNotAvailable(const std::wstring& menuText);
std::wstring CommandName(const std::wstring& menuText);

// About ends with the About box.
void RunProductSlideShow();

}  // namespace vd::standin
