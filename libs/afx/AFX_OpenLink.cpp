/*
 * Decides whether a text may be opened as a link and, once the user agrees, hands it to xdg-open.
 * OpenLink classifies before it asks, so a refused link goes straight to the error message.
 * SpawnProgram reports only that the program started, not how it fared.
 */
#include "afx/AFX_OpenLink.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cwctype>
#include <thread>

#include "glo/GLO_StringConv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

extern char** environ;

namespace afx {

namespace {

constexpr unsigned kIdsConfirmOpen = 37200;

// Only A to Z change, whatever the locale, so comparing with the fixed lower-case names below
// gives the same result everywhere.
std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// The scheme of a URL ("https" of "https://..."), empty when the text has none.
std::wstring SchemeOf(const std::wstring& text) {
  // The text before the first colon must start with a letter. "C:\x" therefore has the scheme "c"
  // and is refused, while the slash in "/tmp/a:b" leaves it without a scheme, so it is tried as a
  // file.
  const std::size_t colon = text.find(L':');
  if (colon == std::wstring::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = text[i];
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    const bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    if (!letter && !(i > 0 && other)) return {};
  }
  return LowerAscii(text.substr(0, colon));
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void ShowCouldNotOpen(const std::wstring& link) {
  win::ShowMessageBox(win::ResourceString_t(kIdsLinkCouldNotOpen, __FILE__, __LINE__).Format(link, __FILE__, __LINE__),
                      win::kMbOkCancel);
}

}  // namespace

LinkKind_t ClassifyLink(const std::wstring& link) {
  // A NUL would end the c_str() text early, so the path tested would differ from the link shown.
  if (link.empty() || link.find(L'\0') != std::wstring::npos) return LinkKind_t::kRefused;
  const std::wstring scheme = SchemeOf(link);
  if (!scheme.empty()) {
    return scheme == L"http" || scheme == L"https" || scheme == L"mailto" ? LinkKind_t::kUrl : LinkKind_t::kRefused;
  }
  // A file: an absolute path (a relative one would depend on the current
  // folder) to a regular file that nothing would run.
  if (link[0] != L'/') return LinkKind_t::kRefused;
  struct stat info {};
  if (stat(glo::ToUtf8(link).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return LinkKind_t::kRefused;
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return LinkKind_t::kRefused;
  if (EndsWith(LowerAscii(link), L".desktop")) return LinkKind_t::kRefused;
  return LinkKind_t::kFile;
}

bool SpawnProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the spawn call; the closing null
  // pointer marks the end of the vector.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The program runs on its own; its exit status is collected so that it
  // leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

bool OpenLink(const std::wstring& link) {
  if (ClassifyLink(link) == LinkKind_t::kRefused) {
    ShowCouldNotOpen(link);
    return false;
  }
  const std::wstring question =
      win::ResourceString_t(kIdsConfirmOpen, __FILE__, __LINE__).Format(link, __FILE__, __LINE__);
  if (win::ShowMessageBox(question, win::kMbYesNo | win::kMbIconQuestion) != win::kIdYes) return false;
  // An accepted link begins with a slash or a letter, so xdg-open cannot take it for an option.
  if (!SpawnProgram({"xdg-open", glo::ToUtf8(link)})) {
    ShowCouldNotOpen(link);
    return false;
  }
  return true;
}

}  // namespace afx
