// What the program prints while its main window comes up: GTK complains on
// the standard error of a control given less room than it needs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "VD_FrameTest.h"
#include "support/TestEnv.h"

namespace {

// The standard error of the process while it lives, in a file.
class CapturedErrors_t {
 public:
  explicit CapturedErrors_t(std::string path) : m_path(std::move(path)) {
    std::fflush(stderr);
    m_saved = dup(2);
    std::FILE* file = std::fopen(m_path.c_str(), "w");
    if (file != nullptr) {
      dup2(fileno(file), 2);
      std::fclose(file);
    }
  }
  ~CapturedErrors_t() { Restore(); }
  std::string Take() {
    Restore();
    std::ifstream in(m_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, 2);
    close(m_saved);
    m_saved = -1;
  }
  std::string m_path;
  int m_saved = -1;
};

class StartUpOutput : public vdapptest::FrameTest_t {};

TEST_F(StartUpOutput, TheMainWindowComesUpWithoutACriticalWarningOfGtk) {
  CapturedErrors_t errors((vdtest::MakeTempDir("startup") / "stderr.txt").string());
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  const std::string text = errors.Take();
  EXPECT_EQ(text.find("Gtk-CRITICAL"), std::string::npos) << text;
  Stop();
}

}  // namespace
