#pragma once
// The resource module: the place every user-visible text is loaded from.
//
// The program's own module is the English string table compiled into the
// program. A language pack is a data-only zip file (string table, dialogs as
// XRC, a four-part version; layout in impl/WIN_LanguagePack.h) loaded by path.
// No code is ever loaded from a language pack: a pack cannot run anything in
// our process, it can only supply texts.

#include <memory>
#include <string>

#include "glo/GLO_Optional.h"

namespace win {

class ResourceModule_t;
// A module handle: null stands for the program's own module where the callers
// allow it (SetResourceModule). Handles keep their module alive.
using ModuleHandle_t = std::shared_ptr<const ResourceModule_t>;

// The program's own module (the compiled-in English table).
ModuleHandle_t GetProgramModule();

// Reads a language pack; a missing, unreadable or malformed pack throws
// win::FileError_t with the pack's path. The pack is not registered.
ModuleHandle_t LoadLanguagePack(const std::wstring& path);

// Registers the module whose strings and dialogs the program uses. Null or
// the program's module always succeeds. A language pack is registered only
// when its four-part version equals the program's; otherwise, or when its
// version cannot be read, nothing changes and the answer is false.
bool SetResourceModule(const ModuleHandle_t& module);

// The registered module; a failed check (glo::Assert_t) before registration.
ModuleHandle_t GetResourceModule();

// The file a module was read from: the program file for the program module.
std::wstring GetModuleFilePath(const ModuleHandle_t& module);
std::wstring GetResourceModulePath();

// Copies string resource id of the module into buffer (at most size - 1
// characters and a terminating zero) and answers the number of characters
// copied. A missing or empty string answers 0 and sets the thread's last
// error to kErrorResourceNameNotFound. With size 0 nothing is copied and the
// answer is 0 too.
int LoadString(const ModuleHandle_t& module, unsigned id, wchar_t* buffer, int size);

// The XRC text of the dialog template NAME, empty when the module has none.
// The program's own dialogs are built in code by the dialog framework; packs
// carry translated ones.
glo::Optional_t<std::string> FindDialogResource(const ModuleHandle_t& module, const std::string& name);

// The PNG bytes of the picture NAME (its id), empty when the module has
// none: the program's own pictures are compiled in (custom resources); a
// program whose pack carries its pictures takes them from there.
glo::Optional_t<std::string> FindImageResource(const ModuleHandle_t& module, const std::string& name);

}  // namespace win
