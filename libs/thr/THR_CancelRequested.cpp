/*
 * Gives two kinds of cancellation, an event and a flag that a thread object's calls can feed, the
 * same poll, wait and sleep results. Waits end in MapWait, where the index just past the caller's
 * handles stands for cancellation. The event kind puts its event at that place; the flag kind with
 * a source is woken there by posted messages and serves them through Object_t::PollCancel to learn
 * of a cancel call. Sleeping is a WaitAny on an event that is never set, and Delay turns a
 * cancelled sleep into an exception.
 */
#include "thr/THR_CancelRequested.h"

#include "thr/THR_Object.h"
#include "win/WIN_Error.h"
#include "win/WIN_Event.h"
#include "win/WIN_ThreadQueue.h"

namespace thr {
namespace {

// With two caller handles, results 0 and 1 become kSignalled with that index, and 2 becomes
// kCancelled. Whatever is neither an index nor a timeout throws.
WaitResult_t MapWait(unsigned result, std::size_t callerHandles, const char* sourceFile, unsigned line) {
  if (result < callerHandles) return {WaitResult_t::kSignalled, result};
  if (result == callerHandles) return {WaitResult_t::kCancelled, 0};
  if (result == win::WAIT_TIMEOUT) return {WaitResult_t::kTimedOut, 0};
  // Only WAIT_FAILED comes with a last error of its own, so another unexpected result gets a code
  // before the exception is made.
  if (result != win::WAIT_FAILED) win::SetLastError(win::kErrorInvalidHandle);
  throw win::Error_t(sourceFile, line);
}

// Clones of a functor with a source: they forward to it, so it must outlive
// them.
class CancelRequestedClone_t : public CancelRequested_t {
 public:
  explicit CancelRequestedClone_t(CancelRequestedFunctor_t* functor) : m_functor(functor) {}
  void Reset() override { m_functor->Reset(); }
  glo::AutoPtr_t<CancelRequested_t> CloneConst() const override { throw glo::Assert_t(__FILE__, __LINE__); }
  glo::AutoPtr_t<CancelRequested_t> Clone() const override { throw glo::Assert_t(__FILE__, __LINE__); }
  void Signal() override { m_functor->Signal(); }
  WaitResult_t WaitAny(const std::vector<win::HANDLE>& h, unsigned ms) override { return m_functor->WaitAny(h, ms); }
  WaitResult_t Sleep(unsigned ms) override { return m_functor->Sleep(ms); }
  bool IsRequested() override { return m_functor->IsRequested(); }

 private:
  CancelRequestedFunctor_t* m_functor;
};

// Reset and Signal throw here, but polling or waiting through this clone still serves the source's
// calls and can set the functor's flag.
class ConstCancelRequestedClone_t : public CancelRequested_t {
 public:
  explicit ConstCancelRequestedClone_t(CancelRequestedFunctor_t* functor) : m_functor(functor) {}
  void Reset() override { throw glo::Assert_t(__FILE__, __LINE__); }
  glo::AutoPtr_t<CancelRequested_t> CloneConst() const override { throw glo::Assert_t(__FILE__, __LINE__); }
  glo::AutoPtr_t<CancelRequested_t> Clone() const override { throw glo::Assert_t(__FILE__, __LINE__); }
  void Signal() override { throw glo::Assert_t(__FILE__, __LINE__); }
  WaitResult_t WaitAny(const std::vector<win::HANDLE>& h, unsigned ms) override { return m_functor->WaitAny(h, ms); }
  WaitResult_t Sleep(unsigned ms) override { return m_functor->Sleep(ms); }
  bool IsRequested() override { return m_functor->IsRequested(); }

 private:
  CancelRequestedFunctor_t* m_functor;
};

// A wait that only the cancellation can end early.
WaitResult_t SleepOn(CancelRequested_t& cancel, unsigned milliseconds) {
  // CancelRequestedFunctor_t::WaitAny asserts on an empty list, so a local event that nothing sets
  // fills it.
  win::Event_t never(true, false);
  return cancel.WaitAny({never.Get()}, milliseconds);
}

}  // namespace

// The duplicate refers to the same event, so a clone sees every signal and reset, yet may outlive
// the functor it came from.
AbortSignaledFunctor_t::AbortSignaledFunctor_t(win::HANDLE event) { m_event.Duplicate(event); }

void AbortSignaledFunctor_t::Reset() {
  if (!win::ResetEvent(m_event.Get())) throw win::Error_t(__FILE__, __LINE__);
}

void AbortSignaledFunctor_t::Signal() {
  if (!win::SetEvent(m_event.Get())) throw win::Error_t(__FILE__, __LINE__);
}

glo::AutoPtr_t<CancelRequested_t> AbortSignaledFunctor_t::CloneConst() const {
  return glo::AutoPtr_t<CancelRequested_t>(new AbortSignaledFunctor_t(m_event.Get()));
}

glo::AutoPtr_t<CancelRequested_t> AbortSignaledFunctor_t::Clone() const {
  return glo::AutoPtr_t<CancelRequested_t>(new AbortSignaledFunctor_t(m_event.Get()));
}

bool AbortSignaledFunctor_t::IsRequested() {
  // A zero timeout polls without blocking. A successful wait clears an auto-reset event, so a
  // request stays visible to later polls only if the event is manual-reset.
  unsigned r = win::WaitForSingleObject(m_event.Get(), 0);
  if (r == win::WAIT_OBJECT_0) return true;
  if (r == win::WAIT_TIMEOUT) return false;
  throw win::Error_t(__FILE__, __LINE__);
}

WaitResult_t AbortSignaledFunctor_t::WaitAny(const std::vector<win::HANDLE>& handles, unsigned milliseconds) {
  std::vector<win::HANDLE> all(handles);
  // The event goes last so that the caller's handles keep their positions and a result below
  // handles.size() can be returned as their index.
  all.push_back(m_event.Get());
  return MapWait(win::WaitForMultipleObjects(all, milliseconds), handles.size(), __FILE__, __LINE__);
}

WaitResult_t AbortSignaledFunctor_t::Sleep(unsigned milliseconds) { return SleepOn(*this, milliseconds); }

glo::AutoPtr_t<CancelRequested_t> CancelRequestedFunctor_t::Clone() const {
  // The clone calls non-const members such as WaitAny on this functor, hence the cast.
  auto* self = const_cast<CancelRequestedFunctor_t*>(this);
  if (m_source) return glo::AutoPtr_t<CancelRequested_t>(new CancelRequestedClone_t(self));
  return glo::AutoPtr_t<CancelRequested_t>(new CancelRequestedFunctor_t(nullptr));
}

glo::AutoPtr_t<CancelRequested_t> CancelRequestedFunctor_t::CloneConst() const {
  auto* self = const_cast<CancelRequestedFunctor_t*>(this);
  if (m_source) return glo::AutoPtr_t<CancelRequested_t>(new ConstCancelRequestedClone_t(self));
  return glo::AutoPtr_t<CancelRequested_t>(new CancelRequestedFunctor_t(nullptr));
}

bool CancelRequestedFunctor_t::IsRequested() {
  if (!m_source) return m_requested;
  // Once the flag is set, no further call is served here. The result is stored after PollCancel
  // returns because serving a call rearms, and so clears, this same flag.
  if (m_requested || m_source->PollCancel()) m_requested = true;
  return m_requested;
}

WaitResult_t CancelRequestedFunctor_t::WaitAny(const std::vector<win::HANDLE>& handles, unsigned milliseconds) {
  glo::Assert(!handles.empty(), __FILE__, __LINE__);
  // A plain flag does not interrupt a wait; the caller polls it.
  if (!m_source) return MapWait(win::WaitForMultipleObjects(handles, milliseconds), handles.size(), __FILE__, __LINE__);
  unsigned r;
  // A result of handles.size() means a posted message woke the wait. IsRequested serves it; an
  // ordinary call leads back to waiting, while a cancel call leaves r unchanged for MapWait to
  // report as kCancelled.
  do {
    r = win::MsgWaitForMultipleObjects(handles.data(), handles.size(), milliseconds, win::QS_POSTMESSAGE);
  } while (r == handles.size() && !IsRequested());
  return MapWait(r, handles.size(), __FILE__, __LINE__);
}

WaitResult_t CancelRequestedFunctor_t::Sleep(unsigned milliseconds) { return SleepOn(*this, milliseconds); }

void Delay(unsigned milliseconds, CancelRequested_t& cancel) {
  WaitResult_t r = cancel.Sleep(milliseconds);
  if (r.kind == WaitResult_t::kTimedOut) return;
  if (r.kind == WaitResult_t::kCancelled) throw glo::Terminate_t(__FILE__, __LINE__);
  // Sleep has no caller handle that could be signalled, so kSignalled here is a broken invariant.
  throw glo::Assert_t(__FILE__, __LINE__);
}

}  // namespace thr
