#pragma once
// The program's command line: a file to open, a web-link file to install and
// the switches Slave and Debug.

#include <string>
#include <vector>

#include "glo/GLO_Optional.h"

namespace vd {

// The framework's part of the command line: what the shell asks for and the
// first plain parameter as the file to open.
class ShellCommandLine_t {
 public:
  enum ShellCommand_t { kFileNew, kFileOpen };

  virtual ~ShellCommandLine_t() = default;
  // param is given without its leading '-' or '/' when isSwitch is set.
  virtual void ParseParam(const std::wstring& param, bool isSwitch, bool isLast);

  ShellCommand_t GetShellCommand() const { return m_shellCommand; }
  const std::wstring& GetFileName() const { return m_fileName; }

 private:
  ShellCommand_t m_shellCommand = kFileNew;
  std::wstring m_fileName;
};

class CommandLineInfo_t : public ShellCommandLine_t {
 public:
  void ParseParam(const std::wstring& param, bool isSwitch, bool isLast) override;

  glo::Optional_t<std::wstring> GetWebLinkFile() const { return m_webLinkFile; }
  bool IsSlave() const { return m_slave; }
  bool IsDebug() const { return m_debug; }

 private:
  bool m_slave = false;
  glo::Optional_t<std::wstring> m_webLinkFile;
  bool m_debug = false;
};

// Feeds the parameters (without the program name) to info one at a time. A
// parameter that starts with '-', or with '/' and holds no further '/', is a
// switch and is passed without that character; "/home/a.vdb" is a path, since
// on this system absolute paths start with '/'.
void ParseCommandLine(const std::vector<std::wstring>& params, ShellCommandLine_t& info);

}  // namespace vd
