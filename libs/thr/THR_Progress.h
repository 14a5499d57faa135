#pragma once
// Progress counters and the unit of background work.

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include "glo/GLO_Exception.h"
#include "win/WIN_Event.h"
#include "win/WIN_TickTimer.h"

namespace thr {

// Thread-safe: the worker advances it while another thread reads it. The
// position never exceeds the total.
class Progress_t {
 public:
  explicit Progress_t(unsigned total = 0, unsigned position = 0);
  virtual ~Progress_t() = default;
  Progress_t(const Progress_t&) = delete;
  Progress_t& operator=(const Progress_t&) = delete;

  virtual void SetPosition(unsigned position);
  virtual unsigned GetPosition() const;
  virtual void SetTotal(unsigned total, bool notify);
  virtual unsigned GetTotal() const;
  // GetExactPercent rounded half away from zero.
  virtual int GetPercent() const;
  virtual void Advance(unsigned delta);
  // position * 100 / total; 0 while the total is 0.
  virtual double GetExactPercent() const;
  // A worker that waits with nothing new to count calls this now and then,
  // so a display that held a change back can show it once it may.
  void Refresh();

 protected:
  // Runs with the lock held, so an override sees a consistent position and
  // total; it must not block on a thread that waits for the same lock.
  virtual void OnChanged() {}
  // As OnChanged, for Refresh: nothing has changed since the last call.
  virtual void OnRefresh() {}
  // Position 0 without notification.
  void ResetPosition();
  std::recursive_mutex& GetLock() const { return m_lock; }

 private:
  mutable std::recursive_mutex m_lock;
  unsigned m_position = 0;
  unsigned m_total = 0;
};

// The seconds still to go in a phase, from the time it has taken so far and
// the share done, as a long duration text; empty before any progress.
std::wstring FormatRemainingTime(std::uint32_t elapsedMilliseconds, double exactPercent);

// Progress in phases of one kind of job (Phase_t an enumeration of its
// phases). A phase change is signalled once on an auto-reset event that a
// progress thread waits on.
template <class Phase_t>
class PhasedProgress_t : public Progress_t {
 public:
  PhasedProgress_t(unsigned total, Phase_t phase, unsigned position = 0)
      : Progress_t(total, position), m_phaseChanged(false, false), m_phase(phase) {}

  virtual void SetPhase(Phase_t phase, unsigned total) {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    ResetPosition();
    Progress_t::SetTotal(total, false);
    m_phaseClock.Start();
    m_phaseChanged.Set();
    m_phase = phase;
    OnChanged();
  }
  virtual Phase_t GetPhase() const {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    return m_phase;
  }
  virtual std::wstring GetRemainingTimeText() const {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    return FormatRemainingTime(GetPhaseElapsed(), GetExactPercent());
  }
  virtual unsigned GetPhaseElapsed() const { return m_phaseClock.GetElapsed(); }

  // The event a progress thread waits on (with its stop event).
  win::HANDLE GetPhaseChangedEvent() const { return m_phaseChanged.Get(); }

 private:
  win::Event_t m_phaseChanged;
  Phase_t m_phase;
  win::TickTimer_t m_phaseClock;
};

// A unit of background work run under a progress dialog.
class Task_t {
 public:
  // The user cancelled the dialog under which the task ran.
  class TaskAborted_t : public glo::Exception_t {
   public:
    TaskAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
  };
  class TaskFailed_t : public glo::Exception_t {
   public:
    TaskFailed_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
  };

  Task_t() : m_stopEvent(true, false) {}
  virtual ~Task_t() = default;
  virtual void Run() = 0;
  win::HANDLE GetStopEvent() const { return m_stopEvent.Get(); }

 private:
  win::Event_t m_stopEvent;
};

}  // namespace thr
