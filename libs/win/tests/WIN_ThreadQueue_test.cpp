#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "win/WIN_Error.h"
#include "win/WIN_Event.h"
#include "win/WIN_Thread.h"
#include "win/WIN_ThreadQueue.h"

namespace {

std::atomic<int> g_discarded{0};
void CountDiscard(const win::MSG& m) { g_discarded += static_cast<int>(m.wParam); }

// A thread that makes its queue, reports its id and waits until released.
struct QueueThread_t {
  win::Event_t ready{true, false};
  win::Event_t release{true, false};
  std::uint32_t id = 0;
  win::Thread_t thread{[this] {
    win::EnsureMessageQueue();
    id = win::GetCurrentThreadId();
    ready.Set();
    release.Wait(win::INFINITE);
    return 0u;
  }};
  QueueThread_t() { ready.Wait(win::INFINITE); }
  void End() {
    release.Set();
    win::WaitForSingleObject(thread.Get(), win::INFINITE);
  }
};

TEST(ThreadQueue, PostToAThreadThatHasEndedFails) {
  QueueThread_t t;
  ASSERT_TRUE(win::PostThreadMessage(t.id, 0x8002, 0, 0));
  t.End();
  EXPECT_FALSE(win::PostThreadMessage(t.id, 0x8002, 0, 0));
  EXPECT_EQ(win::GetLastError(), win::kErrorInvalidThreadId);
}

TEST(ThreadQueue, MessagesLeftWhenTheThreadEndsAreDiscardedOnce) {
  g_discarded = 0;
  QueueThread_t t;
  ASSERT_TRUE(win::PostThreadMessage(t.id, 0x8002, 1, 0, &CountDiscard));
  ASSERT_TRUE(win::PostThreadMessage(t.id, 0x8003, 10, 0, &CountDiscard));
  t.End();
  EXPECT_EQ(g_discarded, 11);
}

TEST(ThreadQueue, PostToAThreadWithoutAQueueFails) {
  win::Event_t release(true, false);
  win::Thread_t t([&] {
    return release.Wait(win::INFINITE) ? 0u : 1u;
  });
  EXPECT_FALSE(win::PostThreadMessage(t.GetId(), 0x8002, 0, 0));
  release.Set();
  win::WaitForSingleObject(t.Get(), win::INFINITE);
}

TEST(ThreadQueue, PeekWithoutRemovalLeavesTheMessage) {
  win::EnsureMessageQueue();
  ASSERT_TRUE(win::PostThreadMessage(win::GetCurrentThreadId(), 0x8005, 7, 8));
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(m, 0x8005, 0x8005, win::PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(m.lParam, 8);
  ASSERT_TRUE(win::PeekMessage(m, 0x8005, 0x8005, win::PM_REMOVE));
  EXPECT_FALSE(win::PeekMessage(m, 0x8005, 0x8005, win::PM_REMOVE));
}

TEST(ThreadQueue, RangeFilterKeepsOrderWithinTheRange) {
  win::EnsureMessageQueue();
  auto self = win::GetCurrentThreadId();
  win::PostThreadMessage(self, 0x9000, 1, 0);
  win::PostThreadMessage(self, 0x8003, 2, 0);
  win::PostThreadMessage(self, 0x8002, 3, 0);
  win::MSG m;
  ASSERT_EQ(win::GetMessage(m, 0x8002, 0x8003), 1);
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_EQ(win::GetMessage(m, 0x8002, 0x8003), 1);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(m.message, 0x9000u);
  EXPECT_FALSE(win::HasQueuedMessages());
}

TEST(ThreadQueue, HooksSeeEveryRetrievedMessageWithTheRemoveFlag) {
  win::EnsureMessageQueue();
  std::vector<std::pair<unsigned, unsigned>> seen;
  auto id = win::SetGetMessageHook([&](unsigned remove, win::MSG& m) { seen.emplace_back(remove, m.message); });
  win::PostThreadMessage(win::GetCurrentThreadId(), 0x8002, 0, 0);
  win::MSG m;
  win::PeekMessage(m, 0, 0, win::PM_NOREMOVE);
  win::PeekMessage(m, 0, 0, win::PM_REMOVE);
  win::UnhookGetMessage(id);
  win::PostThreadMessage(win::GetCurrentThreadId(), 0x8002, 0, 0);
  win::PeekMessage(m, 0, 0, win::PM_REMOVE);
  std::vector<std::pair<unsigned, unsigned>> expected{{win::PM_NOREMOVE, 0x8002}, {win::PM_REMOVE, 0x8002}};
  EXPECT_EQ(seen, expected);
}

TEST(ThreadQueue, UnhookedPayloadMessageIsDiscardedWhenRemoved) {
  g_discarded = 0;
  win::EnsureMessageQueue();
  win::PostThreadMessage(win::GetCurrentThreadId(), 0x8002, 5, 0, &CountDiscard);
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(g_discarded, 5);
}

TEST(ThreadQueue, MsgWaitWakesOnAPostFromAnotherThread) {
  win::EnsureMessageQueue();
  auto self = win::GetCurrentThreadId();
  win::Event_t never(true, false);
  win::HANDLE h = never.Get();
  EXPECT_EQ(win::MsgWaitForMultipleObjects(&h, 1, 0, win::QS_POSTMESSAGE), win::WAIT_TIMEOUT);
  std::thread poster([self] { win::PostThreadMessage(self, 0x8002, 0, 0); });
  EXPECT_EQ(win::MsgWaitForMultipleObjects(&h, 1, win::INFINITE, win::QS_POSTMESSAGE), 1u);
  poster.join();
  // Seen once: a message already noticed does not wake the next wait.
  EXPECT_EQ(win::MsgWaitForMultipleObjects(&h, 1, 0, win::QS_POSTMESSAGE), win::WAIT_TIMEOUT);
  win::MSG m;
  EXPECT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
}

TEST(ThreadQueue, MessagesLeftAfterARemovalWakeTheNextWait) {
  win::EnsureMessageQueue();
  auto self = win::GetCurrentThreadId();
  win::PostThreadMessage(self, 0x8002, 1, 0);
  win::PostThreadMessage(self, 0x8002, 2, 0);
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(win::MsgWaitForMultipleObjects(nullptr, 0, 0, win::QS_POSTMESSAGE), 0u);
  ASSERT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(win::MsgWaitForMultipleObjects(nullptr, 0, 0, win::QS_POSTMESSAGE), win::WAIT_TIMEOUT);
}

TEST(MessageWindow, PostedMessagesReachTheProcedureOnItsThread) {
  std::vector<unsigned> got;
  win::MessageWindow_t w([&](unsigned msg, win::WPARAM wp, win::LPARAM) {
    got.push_back(msg + static_cast<unsigned>(wp));
    return 0;
  });
  std::thread poster([&] { EXPECT_TRUE(win::PostMessage(w.GetHandle(), 0x8001, 1, 0)); });
  poster.join();
  win::MSG m;
  ASSERT_EQ(win::GetMessage(m, 0, 0), 1);
  EXPECT_EQ(m.hwnd, w.GetHandle());
  win::DispatchMessage(m);
  EXPECT_EQ(got, std::vector<unsigned>{0x8002});
}

TEST(MessageWindow, DestroyingTheWindowDiscardsItsMessagesAndRefusesPosts) {
  g_discarded = 0;
  win::HWND handle;
  {
    win::MessageWindow_t w([](unsigned, win::WPARAM, win::LPARAM) { return 0; });
    handle = w.GetHandle();
    EXPECT_TRUE(win::IsWindow(handle));
    ASSERT_TRUE(win::PostMessage(handle, 0x8001, 3, 0, &CountDiscard));
  }
  EXPECT_EQ(g_discarded, 3);
  EXPECT_FALSE(win::IsWindow(handle));
  EXPECT_FALSE(win::PostMessage(handle, 0x8001, 0, 0));
  EXPECT_EQ(win::GetLastError(), win::kErrorInvalidWindowHandle);
  EXPECT_FALSE(win::HasQueuedMessages());
}

TEST(MessageWindow, WindowsEndWithTheirThread) {
  std::unique_ptr<win::MessageWindow_t> window;
  win::Thread_t t([&] {
    window = std::make_unique<win::MessageWindow_t>([](unsigned, win::WPARAM, win::LPARAM) { return 0; });
    return 0u;
  });
  win::WaitForSingleObject(t.Get(), win::INFINITE);
  EXPECT_FALSE(win::IsWindow(window->GetHandle()));
  EXPECT_FALSE(win::PostMessage(window->GetHandle(), 0x8001, 0, 0));
  window.reset();
}

}  // namespace
