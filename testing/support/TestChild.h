#pragma once
// The far side of a two-process test: a test body that exists only in a child
// run of the test program. Test discovery and ordinary runs never see it, so
// it neither shows as a test of its own nor as a skipped one; the test that
// needs it starts the program again with ChildEnvironment, and the child's
// main registers and runs that one body (its assertions decide the child's
// exit status).
//
//   VD_CHILD_TEST(RegistryPeer, ReadAndWrite) { ... }
//   posix_spawn(..., "/proc/self/exe", ..., ChildArguments(), ChildEnvironment("RegistryPeer.ReadAndWrite", {...}))

#include <string>
#include <vector>

namespace vdtest {

// The environment variable that names the child body of a child run.
inline constexpr const char* kChildVariable = "VD_TEST_CHILD";

using ChildBody_t = void (*)();
bool AddChildTest(const char* suite, const char* name, ChildBody_t body);

// Called by the test main after InitGoogleTest: in a child run (the
// environment names a child body), registers that body as the only test and
// returns true; otherwise does nothing and returns false.
bool RegisterRequestedChildTest();

// This process's environment without the variables whose names begin with one
// of `drop`, with `set` ("NAME=value") added and the child named; kept alive
// by the returned object, whose Get() gives the null-terminated array.
class ChildEnvironment {
 public:
  ChildEnvironment(const std::string& child, const std::vector<std::string>& set,
                   const std::vector<std::string>& drop = {});
  char** Get() { return m_pointers.data(); }

 private:
  std::vector<std::string> m_strings;
  std::vector<char*> m_pointers;
};

// Runs this test program as the child the environment names and waits for it:
// its exit status, -1 when it could not be started or did not exit.
int RunChild(ChildEnvironment& environment);

// Runs before RunChild starts a child. A window test's process may own the
// X clipboard, and a child asking the clipboard's owner what it holds would
// wait for ever for a parent blocked in the wait: the window harness sets a
// hook that gives the clipboard up first.
using BeforeChildHook_t = void (*)();
void SetBeforeChildHook(BeforeChildHook_t hook);

// A child that runs beside the test (another program holding the clipboard,
// say): started with two pipes, it tells when it is ready and runs until it
// is told to stop. The test waits for the ready word at construction.
class PeerChild_t {
 public:
  explicit PeerChild_t(const std::string& child);
  // Stops the child when the test did not.
  ~PeerChild_t();
  PeerChild_t(const PeerChild_t&) = delete;
  PeerChild_t& operator=(const PeerChild_t&) = delete;
  // True when the child said it was ready (false: it ended first or never
  // started).
  bool IsReady() const { return m_ready; }
  // Tells the child to stop and waits for it: its exit status, -1 when it
  // did not exit.
  int Stop();

 private:
  int m_pid = -1;
  int m_stop = -1;
  bool m_ready = false;
};

// In the child: tells the test it is ready.
void SignalPeerReady();
// In the child: the descriptor that turns readable (input or end) when the
// test tells it to stop.
int GetPeerStopDescriptor();

}  // namespace vdtest

#define VD_CHILD_TEST(suite, name)                                                                     \
  static void VdChildBody_##suite##_##name();                                                          \
  [[maybe_unused]] static const bool kVdChildAdded_##suite##_##name =                                  \
      ::vdtest::AddChildTest(#suite, #name, &VdChildBody_##suite##_##name);                            \
  static void VdChildBody_##suite##_##name()
