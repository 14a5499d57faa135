#pragma once
// Cancellation sources that long operations poll or wait on.

#include <atomic>
#include <cstdint>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "win/WIN_Handle.h"

namespace thr {

class Object_t;

struct WaitResult_t {
  enum Kind_t : std::uint32_t { kCancelled = 0, kTimedOut = 1, kSignalled = 2 };
  std::uint32_t kind = kTimedOut;
  // The position of the signalled handle in the caller's list (kSignalled).
  std::uint32_t index = 0;
  friend bool operator==(const WaitResult_t&, const WaitResult_t&) = default;
};

class CancelRequested_t {
 public:
  virtual ~CancelRequested_t() = default;
  // Withdraws a cancellation request.
  virtual void Reset() = 0;
  // A copy through which the holder can only observe.
  virtual glo::AutoPtr_t<CancelRequested_t> CloneConst() const = 0;
  // A copy with full rights.
  virtual glo::AutoPtr_t<CancelRequested_t> Clone() const = 0;
  virtual void Signal() = 0;
  // Waits until one of the handles is signalled, cancellation is requested
  // or the time runs out.
  virtual WaitResult_t WaitAny(const std::vector<win::HANDLE>& handles, unsigned milliseconds) = 0;
  // Waits the time unless cancelled: kCancelled or kTimedOut.
  virtual WaitResult_t Sleep(unsigned milliseconds) = 0;
  virtual bool IsRequested() = 0;
};

// Cancellation through an event; every functor made from one event shares
// its state, and any thread may signal or wait.
class AbortSignaledFunctor_t : public CancelRequested_t {
 public:
  // Keeps its own duplicate of the event's handle (win::Error_t on failure).
  explicit AbortSignaledFunctor_t(win::HANDLE event);
  void Reset() override;
  glo::AutoPtr_t<CancelRequested_t> CloneConst() const override;
  glo::AutoPtr_t<CancelRequested_t> Clone() const override;
  void Signal() override;
  WaitResult_t WaitAny(const std::vector<win::HANDLE>& handles, unsigned milliseconds) override;
  WaitResult_t Sleep(unsigned milliseconds) override;
  bool IsRequested() override;

 private:
  win::Handle_t m_event;
};

// Cancellation through a flag, optionally fed by the call port of a thread
// object (a cancel call to the object sets it). With a source it is used only
// on the source's thread. The flag itself is atomic: without a source one
// thread typically signals while another polls.
class CancelRequestedFunctor_t : public CancelRequested_t {
 public:
  explicit CancelRequestedFunctor_t(Object_t* source = nullptr) : m_source(source) {}
  CancelRequestedFunctor_t(const CancelRequestedFunctor_t&) = delete;
  CancelRequestedFunctor_t& operator=(const CancelRequestedFunctor_t&) = delete;

  void Reset() override { m_requested = false; }
  glo::AutoPtr_t<CancelRequested_t> CloneConst() const override;
  glo::AutoPtr_t<CancelRequested_t> Clone() const override;
  void Signal() override { m_requested = true; }
  WaitResult_t WaitAny(const std::vector<win::HANDLE>& handles, unsigned milliseconds) override;
  WaitResult_t Sleep(unsigned milliseconds) override;
  bool IsRequested() override;

  Object_t* GetSource() const { return m_source; }

 private:
  Object_t* m_source;
  std::atomic<bool> m_requested{false};
};

// Waits the time unless cancelled: a cancellation throws glo::Terminate_t.
void Delay(unsigned milliseconds, CancelRequested_t& cancel);

}  // namespace thr
