#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/FirstProcessors.h"
#include "support/TestEnv.h"
#include "win/WIN_CgroupQuota.h"
#include "win/WIN_CriticalSection.h"
#include "win/WIN_Error.h"
#include "win/WIN_Event.h"
#include "win/WIN_Library.h"
#include "win/WIN_System.h"
#include "win/WIN_Thread.h"
#include "win/WIN_TickTimer.h"

namespace {

TEST(Handle, DefaultAndClosedHoldTheInvalidValue) {
  win::Handle_t h;
  EXPECT_EQ(h.Get(), win::INVALID_HANDLE_VALUE);
  win::Event_t e(true, false);
  EXPECT_NE(e.Get(), win::INVALID_HANDLE_VALUE);
  e.Close();
  EXPECT_EQ(e.Get(), win::INVALID_HANDLE_VALUE);
  e.Close();
  EXPECT_EQ(e.Get(), win::INVALID_HANDLE_VALUE);
}

TEST(Handle, DuplicateSurvivesClosingTheOriginal) {
  win::Event_t original(true, false);
  win::Event_t copy(original);
  EXPECT_NE(copy.Get(), original.Get());
  original.Set();
  original.Close();
  EXPECT_TRUE(copy.Wait(0));
  copy.Reset();
  EXPECT_FALSE(copy.Wait(0));
}

TEST(Handle, DuplicatingAnInvalidHandleThrows) {
  win::Handle_t h;
  EXPECT_THROW(h.Duplicate(win::INVALID_HANDLE_VALUE), win::Error_t);
}

TEST(Event, AutoResetIsTrueOnceThenFalse) {
  win::Event_t e(false, false);
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
}

TEST(Event, AutoResetSharesItsStateWithDuplicates) {
  win::Event_t e(false, true);
  win::Event_t dup(e);
  e.Set();  // setting a set event changes nothing
  EXPECT_TRUE(dup.Wait(0));
  EXPECT_FALSE(e.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  win::Event_t e(true, true);
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(0));
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(Event, WaitOnAClosedHandleThrows) {
  win::Event_t e(true, false);
  win::Event_t copy(e);
  copy.Close();
  EXPECT_THROW(copy.Wait(0), win::Error_t);
}

TEST(Wait, ReportsTheLowestSignalledIndexOrTimeOut) {
  win::Event_t a(true, false), b(false, false), c(true, false);
  std::vector<win::HANDLE> list{a.Get(), b.Get(), c.Get()};
  EXPECT_EQ(win::WaitForMultipleObjects(list, 0), win::WAIT_TIMEOUT);
  c.Set();
  b.Set();
  EXPECT_EQ(win::WaitForMultipleObjects(list, 0), win::WAIT_OBJECT_0 + 1);
  // b was auto-reset by that wait.
  EXPECT_EQ(win::WaitForMultipleObjects(list, 0), win::WAIT_OBJECT_0 + 2);
}

TEST(Wait, AnotherThreadReleasesTheWaiter) {
  win::Event_t go(false, false);
  std::thread t([&] { go.Set(); });
  EXPECT_EQ(win::WaitForSingleObject(go.Get(), win::INFINITE), win::WAIT_OBJECT_0);
  t.join();
}

TEST(Thread, HandleIsSignalledWhenTheRoutineHasReturned) {
  win::Event_t release(true, false);
  win::Thread_t t([&] {
    release.Wait(win::INFINITE);
    return 0u;
  });
  EXPECT_NE(t.GetId(), 0u);
  EXPECT_EQ(win::WaitForSingleObject(t.Get(), 0), win::WAIT_TIMEOUT);
  release.Set();
  EXPECT_EQ(win::WaitForSingleObject(t.Get(), win::INFINITE), win::WAIT_OBJECT_0);
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  win::Thread_t t(
      [&] {
        ran = true;
        return 0u;
      },
      true);
  EXPECT_EQ(win::WaitForSingleObject(t.Get(), 0), win::WAIT_TIMEOUT);
  EXPECT_FALSE(ran);
  t.Resume();
  EXPECT_EQ(win::WaitForSingleObject(t.Get(), win::INFINITE), win::WAIT_OBJECT_0);
  EXPECT_TRUE(ran);
}

TEST(Thread, PriorityIsAHint) {
  win::Event_t release(true, false);
  win::Thread_t t([&] { return release.Wait(win::INFINITE) ? 0u : 1u; });
  EXPECT_NO_THROW(t.SetPriority(win::THREAD_PRIORITY_TIME_CRITICAL));
  EXPECT_NO_THROW(t.SetPriority(win::THREAD_PRIORITY_NORMAL));
  release.Set();
  win::WaitForSingleObject(t.Get(), win::INFINITE);
}

TEST(Thread, ALoweredPriorityIsTheThreadsOwn) {
  // Lowering is always allowed, so the thread's nice value can be read back;
  // the test's own thread keeps its value.
  const int before = ::getpriority(PRIO_PROCESS, 0);
  win::Event_t release(true, false);
  win::Thread_t t([&] { return release.Wait(win::INFINITE) ? 0u : 1u; });
  const auto tid = static_cast<id_t>(t.GetId());
  const struct {
    int priority;
    int nice;
  } cases[] = {{-8, 16}, {-15, 19}};
  for (const auto& c : cases) {
    t.SetPriority(c.priority);
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, tid), c.nice) << c.priority;
    EXPECT_EQ(errno, 0);
  }
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before);
  release.Set();
  win::WaitForSingleObject(t.Get(), win::INFINITE);
}

TEST(CriticalSection, IsReentrantForItsOwner) {
  win::CriticalSection_t cs;
  win::CriticalSectionLock_t outer(cs);
  win::CriticalSectionLock_t inner(&cs);
  EXPECT_FALSE(cs.IsDestroyed());
}

TEST(Library, LoadsBySonameAndFindsSymbols) {
  win::Library_t m(L"libm.so.6");
  auto cosine = reinterpret_cast<double (*)(double)>(m.GetProc("cos"));
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  try {
    m.GetProc("NoSuchFunction");
    FAIL();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorProcNotFound);
  }
}

TEST(Library, FindsFunctionsOfTheLoadedLibraries) {
  const auto length = win::FindLoadedFunction<std::size_t (*)(const char*)>("strlen");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(win::FindLoadedFunction<void (*)()>("NoSuchFunction"), nullptr);
}

TEST(Library, NamesThatDoNotLoad) {
  for (const wchar_t* name : {L"kernel32.dll", L"./libm.so.6", L"lib/libm.so.6", L"", L"/nonexistent/libx.so"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
    EXPECT_THROW(win::Library_t{name}, win::Error_t);
    EXPECT_FALSE(win::IsLibraryLoadable(name));
  }
  EXPECT_TRUE(win::IsLibraryLoadable(L"libm.so.6"));
}

std::uint32_t g_fakeTicks = 0;
std::uint32_t FakeTicks() { return g_fakeTicks; }

TEST(TickTimer, ElapsedAcrossAWrapOfTheCounter) {
  g_fakeTicks = 0xFFFFFF00u;
  win::TickTimer_t timer(&FakeTicks);
  g_fakeTicks = 0x00000100u;
  EXPECT_EQ(timer.GetElapsed(), 0x200u);
  timer.Stop();
  g_fakeTicks = 0x00001000u;
  EXPECT_EQ(timer.GetElapsed(), 0x200u);
  timer.Start();
  EXPECT_EQ(timer.GetElapsed(), 0u);
}

// Pools are sized by the cores the process may use, not by the machine's:
// a thread held to some cores counts those (the quota of the test's own
// control group, when it has one, only lowers it further).
TEST(System, UsableProcessorsFollowTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&all));
  // The whole mask, cut to any quota.
  const unsigned usable = win::GetUsableProcessorCount();
  EXPECT_LE(usable, allowed);
  EXPECT_GE(usable, 1u);
  std::thread([&] {
    for (unsigned want : {1u, 2u, 3u}) {
      if (want > allowed) break;
      const cpu_set_t some = vdtest::FirstProcessors(all, want);
      ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
      EXPECT_EQ(win::GetUsableProcessorCount(), std::min(want, usable)) << want;
    }
  }).join();
}

// A fake control-group tree: the cgroup file of a process and the groups
// it names. A quota binds the group and everything below it, so the count
// is the tightest one found up the tree, and a quota of part of a CPU more
// grants that CPU too (1.5 CPUs can keep two threads half busy).
TEST(System, TheCgroupQuotaIsTheTightestUpTheTreeRoundedUp) {
  struct Case_t {
    const char* membership;
    std::vector<std::pair<const char*, const char*>> files;  // under the root
    unsigned cpus;
  };
  const std::vector<Case_t> cases = {
      // v2: the tightest of the group and its parents, wherever it sits.
      {"0::/a/b/c\n", {{"a/cpu.max", "max 100000\n"}, {"a/b/cpu.max", "150000 100000\n"},
                       {"a/b/c/cpu.max", "300000 100000\n"}}, 2},
      {"0::/a/b/c\n", {{"a/cpu.max", "400000 100000\n"}, {"a/b/c/cpu.max", "150000 100000\n"}}, 2},
      {"0::/a/b/c\n", {{"a/cpu.max", "100000 100000\n"}, {"a/b/cpu.max", "800000 100000\n"},
                       {"a/b/c/cpu.max", "600000 100000\n"}}, 1},
      {"0::/a/b\n", {{"a/cpu.max", "250000 50000\n"}, {"a/b/cpu.max", "max 100000\n"}}, 5},
      // Part of a CPU is a whole one; a sliver still one.
      {"0::/g\n", {{"g/cpu.max", "150000 100000\n"}}, 2},
      {"0::/g\n", {{"g/cpu.max", "200001 100000\n"}}, 3},
      {"0::/g\n", {{"g/cpu.max", "5000 100000\n"}}, 1},
      // No quota, or none that can be read.
      {"0::/g\n", {{"g/cpu.max", "max 100000\n"}}, 0},
      {"0::/g\n", {}, 0},
      {"0::/g\n", {{"g/cpu.max", "0 100000\n"}}, 0},
      {"0::/g\n", {{"g/cpu.max", "garbage\n"}}, 0},
      // v1: the cpu controller's group (possibly joined with others).
      {"5:memory:/m\n4:cpu,cpuacct:/g\n", {{"cpu/g/cpu.cfs_quota_us", "150000\n"}, {"cpu/g/cpu.cfs_period_us", "100000\n"}}, 2},
      {"4:cpuacct,cpu:/g\n", {{"cpu/g/cpu.cfs_quota_us", "-1\n"}, {"cpu/g/cpu.cfs_period_us", "100000\n"}}, 0},
      {"4:cpuset:/g\n", {{"cpu/g/cpu.cfs_quota_us", "100000\n"}, {"cpu/g/cpu.cfs_period_us", "100000\n"}}, 0},
      // A v2 quota found wins over v1's.
      {"4:cpu:/g\n0::/h\n", {{"h/cpu.max", "300000 100000\n"}, {"cpu/g/cpu.cfs_quota_us", "100000\n"},
                              {"cpu/g/cpu.cfs_period_us", "100000\n"}}, 3},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const std::filesystem::path dir = vdtest::MakeTempDir("cgroup");
    const std::filesystem::path root = dir / "fs";
    std::filesystem::create_directories(root);
    vdtest::WriteFileBytes(dir / "cgroup", cases[n].membership);
    for (const auto& [file, text] : cases[n].files) {
      std::filesystem::create_directories((root / file).parent_path());
      vdtest::WriteFileBytes(root / file, text);
    }
    EXPECT_EQ(win::GetCgroupQuotaCpus((dir / "cgroup").string(), root.string()), cases[n].cpus) << "case " << n;
  }
  // A membership file that is not there.
  EXPECT_EQ(win::GetCgroupQuotaCpus((vdtest::MakeTempDir("cgroup") / "none").string(), "/nonexistent"), 0u);
}

TEST(System, Queries) {
  EXPECT_GE(win::GetProcessorCount(), 1u);
  EXPECT_GT(win::GetPhysicalMemorySize(), 0u);
  EXPECT_FALSE(win::IsWow64());
  auto v = win::GetOsVersion();
  EXPECT_EQ(v.dwOSVersionInfoSize, 276u);
  EXPECT_EQ(v.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
  EXPECT_GT(v.dwMajorVersion, 0u);
  EXPECT_EQ(std::wstring(v.szCSDVersion).rfind(L"Linux ", 0), 0u);
}

TEST(System, VirtualScreenComesFromTheWindowingLayer) {
  auto r = win::GetVirtualScreenRect();
  EXPECT_EQ(r.right - r.left, 0);
  win::SetVirtualScreenProvider([] { return win::RECT{-1280, 0, 1920, 1080}; });
  r = win::GetVirtualScreenRect();
  EXPECT_EQ(r.left, -1280);
  EXPECT_EQ(r.bottom, 1080);
  win::SetVirtualScreenProvider(nullptr);
}

}  // namespace
