#include "support/TestChild.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace vdtest {

namespace {

struct ChildEntry_t {
  std::string suite, name;
  ChildBody_t body;
};

std::map<std::string, ChildEntry_t>& ChildRegistry() {
  static std::map<std::string, ChildEntry_t> registry;
  return registry;
}

class ChildTest_t : public ::testing::Test {
 public:
  explicit ChildTest_t(ChildBody_t body) : m_body(body) {}
  void TestBody() override { m_body(); }

 private:
  ChildBody_t m_body;
};

}  // namespace

bool AddChildTest(const char* suite, const char* name, ChildBody_t body) {
  ChildRegistry()[std::string(suite) + "." + name] = ChildEntry_t{suite, name, body};
  return true;
}

bool RegisterRequestedChildTest() {
  const char* requested = std::getenv(kChildVariable);
  if (requested == nullptr || *requested == 0) return false;
  const std::string key = requested;
  // The child's own children, if any, are named afresh.
  unsetenv(kChildVariable);
  auto it = ChildRegistry().find(key);
  if (it == ChildRegistry().end()) {
    // An unknown name fails the child run instead of passing it silently.
    ::testing::RegisterTest("ChildRun", "Unknown", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* {
                              return new ChildTest_t([] { FAIL() << "no such child body"; });
                            });
    GTEST_FLAG_SET(filter, "ChildRun.Unknown");
    return true;
  }
  const ChildEntry_t entry = it->second;
  ::testing::RegisterTest(entry.suite.c_str(), entry.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [body = entry.body]() -> ::testing::Test* { return new ChildTest_t(body); });
  GTEST_FLAG_SET(filter, key);
  return true;
}

ChildEnvironment::ChildEnvironment(const std::string& child, const std::vector<std::string>& set,
                                   const std::vector<std::string>& drop) {
  for (char** e = environ; *e != nullptr; ++e) {
    bool dropped = std::strncmp(*e, kChildVariable, std::strlen(kChildVariable)) == 0;
    for (const std::string& prefix : drop) dropped = dropped || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
    if (!dropped) m_strings.emplace_back(*e);
  }
  for (const std::string& s : set) m_strings.push_back(s);
  m_strings.push_back(std::string(kChildVariable) + "=" + child);
  for (std::string& s : m_strings) m_pointers.push_back(s.data());
  m_pointers.push_back(nullptr);
}

int RunChild(ChildEnvironment& environment) {
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environment.Get()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vdtest
