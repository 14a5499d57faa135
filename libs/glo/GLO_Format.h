#pragma once
// The message formatter behind every user-visible text with arguments.
// Wide texts use numbered placeholders "%1$@" .. "%9$@" (argument 1 first);
// the updater's narrow texts use "%0" .. "%9" (argument 0 first) and "%%".
// A placeholder that names a missing argument, or an argument that the text
// never uses, is a programming error: glo::Assert_t at the caller's location.

#include <string>
#include <vector>

namespace glo {

// Replaces the placeholders of text in place. An inserted argument is never
// scanned for placeholders itself.
void FormatString(std::wstring& text, const std::vector<std::wstring>& args, const char* sourceFile,
                  unsigned line);
void FormatString(std::wstring& text, const std::wstring& arg, const char* sourceFile, unsigned line);
// A formatted copy of a constant text.
std::wstring FormatString(const std::wstring& text, const std::vector<std::wstring>& args,
                          const char* sourceFile, unsigned line);

// "%N" (N = 0..9) is replaced by argument N, "%%" by "%".
void FormatNarrowString(std::string& text, const std::vector<std::string>& args, const char* sourceFile,
                        unsigned line);

}  // namespace glo
