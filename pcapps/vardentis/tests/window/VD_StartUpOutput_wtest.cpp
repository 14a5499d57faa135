// What the program prints while its main window comes up and goes: GTK
// complains on the standard error of a control given less room than it
// needs, or of a window asked for when none is there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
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

class StartUpOutput : public vdapptest::FrameTest_t {
 protected:
  // From before the fixture's own set-up, which moves the pointer as every
  // window test's does, to after the program has ended.
  void SetUp() override {
    m_errors = std::make_unique<CapturedErrors_t>((vdtest::MakeTempDir("startup") / "stderr.txt").string());
    FrameTest_t::SetUp();
  }
  std::unique_ptr<CapturedErrors_t> m_errors;
};

TEST_F(StartUpOutput, TheMainWindowComesUpAndGoesWithoutACriticalWarning) {
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  Stop();
  // GTK, GDK and GLib name their warnings so: "Gtk-CRITICAL", "GLib-GObject-CRITICAL".
  const std::string text = m_errors->Take();
  EXPECT_EQ(text.find("-CRITICAL"), std::string::npos) << text;
}

}  // namespace
