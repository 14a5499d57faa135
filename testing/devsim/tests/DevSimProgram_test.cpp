/*
 * Runs the devsim program as a child process and checks what a user of the command line sees: the
 * terminal path on its first output line, a unit that answers there, and its exit status. Program
 * starts the child with its standard output on a pipe, FirstLine reads that pipe, and Stop
 * interrupts and reaps the child. A test that reaps the child itself must set pid to -1, or the
 * destructor would signal and wait for a process that is gone.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devsim/tests/RawClient.h"
#include "support/TestEnv.h"

extern char** environ;

using namespace devsimtest;

namespace {
// The devsim program, started with a pipe on its output.
struct Program {
  // Taken by value because argv needs writable pointers into these strings; args must not change
  // once they are collected. On failure pid stays or becomes -1, which the tests check first.
  explicit Program(std::vector<std::string> args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string program = vdtest::BinaryPath(VD_DEVSIM_PROGRAM).string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the parent's copy of the write end closed, the child's exit shows as end of file.
    out = pipeFds[0];
  }
  ~Program() {
    Stop();
    if (out >= 0) ::close(out);
  }
  // The first line it prints, waiting at most timeoutMs.
  std::string FirstLine(int timeoutMs) {
    // Gives an empty string on timeout and on end of file, even if part of a line had come.
    // Reading byte by byte leaves whatever follows the newline in the pipe.
    std::string line;
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      pollfd pfd{out, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      char c;
      if (::read(out, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return {};
  }
  // Interrupts it and waits (boundedly) for its end; its exit status.
  int Stop() {
    if (pid <= 0) return -1;
    ::kill(pid, SIGINT);
    int status = 0;
    auto until = Clock::now() + std::chrono::seconds(3);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // After SIGKILL the status tells of a signal, so a caller's WIFEXITED check fails for a
        // child that ignored the interrupt.
        break;
      }
      ::usleep(10000);
    }
    // Makes a second Stop, such as the destructor's, do nothing.
    pid = -1;
    return status;
  }
  pid_t pid = -1;
  int out = -1;
};
}  // namespace

TEST(DevsimProgram, PrintsAPtyOnWhichARawClientGets255For254) {
  Program program({"--profile", "classic"});
  ASSERT_GT(program.pid, 0);
  std::string path = program.FirstLine(5000);
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  RawClient client(path);
  ASSERT_TRUE(client.ok());
  ASSERT_TRUE(client.Exchange(254));
  auto product = client.Next(2000);
  ASSERT_TRUE(product);
  EXPECT_EQ(product->id, 255u);
  EXPECT_EQ(U16At(product->data, 0), 111u);
  int status = program.Stop();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DevsimProgram, RefusesWhatItCannotServe) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--profile", "nonesuch"},
                                        std::vector<std::string>{"--pacing", "fast"},
                                        std::vector<std::string>{"--faults", "/nonexistent/script"},
                                        std::vector<std::string>{"--bogus"}}) {
    Program program(args);
    ASSERT_GT(program.pid, 0);
    // A refusal prints nothing on standard output, so end of file ends this wait early.
    EXPECT_EQ(program.FirstLine(3000), "");
    int status = 0;
    ::waitpid(program.pid, &status, 0);
    program.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args[0];
  }
}
