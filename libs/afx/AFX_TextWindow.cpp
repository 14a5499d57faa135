/*
 * Shows a text file in a read-only edit control inside a modal dialog. The constructor only
 * creates the controls and wires the close button; the file is read when the dialog initializes,
 * so a title set in between still takes effect. ReadFileText turns the raw bytes into CR LF lines,
 * or into a message naming the file when they cannot be had.
 */
#include "afx/AFX_TextWindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_OpenLink.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace afx {

namespace {

// The bytes of a regular file, at most `limit`; nothing when it cannot be
// read (missing, a folder, no permission).
glo::Optional_t<std::string> ReadTextFileBytes(const std::wstring& path, std::size_t limit) {
  const std::string name = glo::ToUtf8(path);
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string bytes;
  // Opening a folder for reading succeeds on POSIX systems, so the type is tested on the open
  // descriptor.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  while (ok && bytes.size() < limit) {
    char buffer[65536];
    // The request shrinks near the limit so that bytes never exceeds it: with a limit of 100000, a
    // full first read of 65536 leaves at most 34464 for the next.
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    // An error discards what was read so far, whereas 0 is the normal end of the file.
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (!ok) return {};
  return bytes;
}

}  // namespace

TextWindow_t::TextWindow_t(const glo::Optional_t<std::wstring>& filePath, wxWindow* parent)
    : NoRegDialog_t(kTemplateId, parent, "Notice", wxDEFAULT_DIALOG_STYLE),
      m_filePath(filePath),
      m_codePage(win::GetAnsiCodePage()) {
  BuildControls();
  SetAffirmativeId(kIdClose);
  SetEscapeId(kIdClose);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdClose); }, kIdClose);
}

void TextWindow_t::BuildControls() {
  if (LoadPackTemplate(this, kTemplateId) != nullptr) {
    glo::Assert(dynamic_cast<wxTextCtrl*>(GetDlgItem(this, kIdText)) != nullptr, __FILE__, __LINE__);
    GetDlgItem(this, kIdClose);
    return;
  }
  // Used when the template yields nothing. In dialog units the margins are 7: 7 + 247 + 7 = 261
  // across and 186 + 14 + 7 = 207 down.
  SetClientSize(DlgSize(*this, {0, 0, 261, 207}));
  const DlgRect_t text{7, 7, 247, 172};
  new wxTextCtrl(this, kIdText, wxString(), DlgPos(*this, text), DlgSize(*this, text),
                 wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
  const DlgRect_t close{105, 186, 50, 14};
  auto* button = new wxButton(this, kIdClose, "Close", DlgPos(*this, close), DlgSize(*this, close));
  button->SetDefault();
}

void TextWindow_t::OnInitDialog() {
  NoRegDialog_t::OnInitDialog();
  if (m_title.IsSet()) SetTitle(wxString(m_title.Get()));
  auto* edit = dynamic_cast<wxTextCtrl*>(GetDlgItem(this, kIdText));
  // Without a path the text stays empty, and ReadFileText, which requires one, is not called.
  if (m_filePath.IsSet()) m_text = ReadFileText();
  if (edit != nullptr) edit->ChangeValue(wxString(m_text));
}

std::wstring TextWindow_t::ReadFileText() const {
  glo::Assert(m_filePath.IsSet(), __FILE__, __LINE__);
  const glo::Optional_t<std::string> bytes = ReadTextFileBytes(m_filePath.Get(), kMaxFileBytes);
  if (!bytes.IsSet()) {
    // Missing or unreadable alike: the user learns which file it was.
    return win::ResourceString_t(kIdsLinkCouldNotOpen, __FILE__, __LINE__).Format(m_filePath.Get(), __FILE__, __LINE__);
  }
  const std::string& data = bytes.Get();
  std::wstring text;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = data.size();
    std::string line = data.substr(start, end - start);
    // Drops one CR, and only in front of an LF; a CR at the end of an unterminated last line
    // stays.
    if (!lastLine && !line.empty() && line.back() == '\r') line.pop_back();
    text += glo::ToWideString(line, m_codePage);
    text += L"\r\n";
    // After an unterminated last line this is size + 1, which ends the loop. Both "a" and "a\n"
    // therefore give one line, and an empty file gives none.
    start = end + 1;
  }
  return text;
}

}  // namespace afx
