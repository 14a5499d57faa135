#pragma once
// The nearest dialog's worker: it takes one request at a time from the
// dialog's mailbox and searches on it, telling the dialog through a listener
// whose calls run on the user interface thread (window message 0x8001).
// A newer request abandons the running search; the stop event ends the
// worker. Failures end the worker for good and reach the dialog's fatal
// report; a stop, a medium taken away and the calls of a worker the dialog
// no longer waits for end it quietly.

#include <cstdint>
#include <functional>
#include <memory>

#include "dio/DIO_Proxy.h"
#include "dio/DIO_Reference.h"
#include "err/ERR_FatalDialog.h"
#include "fnd/FND_NearestSearch.h"
#include "geo/GEO_Position.h"
#include "win/WIN_Event.h"

namespace afx {
class UiThreadContext_t;
}

namespace fnd {

// The worker's side of the listener: each call travels to the dialog and
// waits until it has run there. Method numbers: started 0, point 1,
// waypoint 2, area 3, radius 4, finished 5, maximum results 6; a record
// travels as its address (8 bytes).
class NearestListenerProxy_t : public NearestListenerIntf_t, public dio::Proxy_t {
 public:
  explicit NearestListenerProxy_t(const dio::ReferenceIntf_t& reference) : dio::Proxy_t(reference) {}
  void OnSearchStarted() override;
  void OnAreaFound(const NearestAreaHit_t& hit) override;
  void OnWaypointFound(const NearestWaypointHit_t& hit) override;
  void OnPointFound(const NearestPointHit_t& hit) override;
  void OnSearchRadius(std::uint32_t radius) override;
  void OnSearchFinished() override;
  std::uint16_t GetMaxResults() override;

 private:
  void Call(std::uint32_t method, const void* record);
};

// The user interface thread's side: runs the calls on the listener.
class NearestListenerRef_t : public dio::ReferenceIntf_t {
 public:
  enum Method_t : std::uint32_t {
    kStarted = 0,
    kPointFound = 1,
    kWaypointFound = 2,
    kAreaFound = 3,
    kRadius = 4,
    kFinished = 5,
    kMaxResults = 6,
  };
  explicit NearestListenerRef_t(NearestListenerIntf_t* listener) : m_listener(listener) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override;
  // Calls that return through this path are not offered.
  void InvokeReturning(dio::Stack_t& stack) override;
  void Invoke(dio::Stack_t& stack) override;
  void OnSearchFinished() { m_listener->OnSearchFinished(); }

 private:
  NearestListenerIntf_t* m_listener;
};

// What the dialog hands its worker; the worker co-owns the mailbox.
struct NearestWorkerParams_t {
  std::shared_ptr<NearestSharedSearch_t> shared;
  std::uint32_t productId = 0;
  geo::Position_t centre;
};

// Runs one request (the search, or a stand-in in the tests).
using NearestRunner_t =
    std::function<void(const NearestRequest_t& request, const win::Event_t& stop, const win::Event_t& restart)>;

// The worker's loop: requests from the mailbox until the stop event, with
// the failure table; failures go to the reporter (the proxy of the
// dialog's fatal report).
void RunNearestWorker(NearestSharedSearch_t& shared, const win::Event_t& stop, const NearestRunner_t& run,
                      err::FatalDialogIntf_t& reporter);

// The thread function the dialog starts: the worker's own map factory on
// the product, the search, the listener proxy, and the loop. Returns 0.
unsigned NearestThreadMain(afx::UiThreadContext_t& context);

}  // namespace fnd
