/*
 * Carries out the nearest searches on a worker thread and passes what they find to a listener on
 * the dialog's thread. NearestThreadMain sets up the way back to the dialog and hands
 * RunNearestWorker a function that runs one request; that loop takes requests from the shared
 * object until the stop event is set. Hits leave through NearestListenerProxy_t, which pushes a
 * method number and at most one record address, and NearestListenerRef_t unpacks them at the other
 * end. The numbers and the push order must match on both sides.
 */
#include "fndw/FND_NearestThread.h"

#include <cstdint>
#include <exception>

#include "afx/AFX_UiThread.h"
#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "fil/FIL_FileError.h"
#include "mpl/MPL_MapFactory.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"
#include "win/WIN_StructuredException.h"

namespace fnd {

namespace {

constexpr const char* kNearestThreadSource = "libs/FND/pc/FND_NearestThread";
// The basemap's resolution when the worker opens it.
constexpr std::uint8_t kBasemapResolution = 24;

// A failure of the way to the dialog itself: reported here, on the worker,
// unless the dialog has asked the worker to stop (its late calls fail).
void ReportChannelFailure(const glo::Exception_t& e, const win::Event_t& stop) {
  // The reporter proxy uses the same way to the dialog that has just failed, so the report is made
  // locally. Wait(0) merely polls the stop event and does not block.
  try {
    if (stop.Wait(0)) return;
    err::FatalDialog_t report(e);
  } catch (...) {
  }
}

template <class Report_t>
void Swallowing(Report_t report) {
  // Reporting crosses to the dialog and can fail itself. An exception leaving one of the worker's
  // catch handlers would escape RunNearestWorker, so it ends here.
  try {
    report();
  } catch (...) {
  }
}

}  // namespace

// ---- the proxy

void NearestListenerProxy_t::Call(std::uint32_t method, const void* record) {
  dio::Stack_t stack;
  // The address of the record is sent, not a copy. Hits and the radius live in the caller, so
  // Invoke must not return before the listener has finished with them.
  if (record != nullptr) stack.PushValue(reinterpret_cast<std::uintptr_t>(record));
  Invoke(method, stack);
  dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
}

void NearestListenerProxy_t::OnSearchStarted() { Call(NearestListenerRef_t::kStarted, nullptr); }
void NearestListenerProxy_t::OnAreaFound(const NearestAreaHit_t& hit) { Call(NearestListenerRef_t::kAreaFound, &hit); }
void NearestListenerProxy_t::OnWaypointFound(const NearestWaypointHit_t& hit) {
  Call(NearestListenerRef_t::kWaypointFound, &hit);
}
void NearestListenerProxy_t::OnPointFound(const NearestPointHit_t& hit) {
  Call(NearestListenerRef_t::kPointFound, &hit);
}
void NearestListenerProxy_t::OnSearchRadius(std::uint32_t radius) { Call(NearestListenerRef_t::kRadius, &radius); }
void NearestListenerProxy_t::OnSearchFinished() { Call(NearestListenerRef_t::kFinished, nullptr); }

std::uint16_t NearestListenerProxy_t::GetMaxResults() {
  dio::Stack_t stack;
  Invoke(NearestListenerRef_t::kMaxResults, stack);
  // The listener's side leaves a std::uint16_t on the stack; popping another type, or finding
  // anything left afterwards, would mean the two sides disagree.
  const auto count = stack.PopValue<std::uint16_t>(__FILE__, __LINE__);
  dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
  return count;
}

// ---- the reference

glo::AutoPtr_t<dio::ReferenceIntf_t> NearestListenerRef_t::Clone() const {
  // The copy refers to the same listener, which therefore has to outlive each clone.
  return glo::AutoPtr_t<dio::ReferenceIntf_t>(new NearestListenerRef_t(m_listener));
}

void NearestListenerRef_t::InvokeReturning(dio::Stack_t&) { throw dio::Exception_t(__FILE__, __LINE__); }

void NearestListenerRef_t::Invoke(dio::Stack_t& stack) {
  // The method number is popped first because it lies on top; a record address, if the method has
  // one, is below it.
  const auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  dio::Verify(m_listener != nullptr, __FILE__, __LINE__);
  // Only the methods that carry a record call this. It takes the address and checks that nothing
  // else was sent.
  const auto record = [&stack]() -> const void* {
    const auto address = stack.PopValue<std::uintptr_t>(__FILE__, __LINE__);
    dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
    return reinterpret_cast<const void*>(address);
  };
  switch (method) {
    case kStarted: m_listener->OnSearchStarted(); break;
    case kPointFound: m_listener->OnPointFound(*static_cast<const NearestPointHit_t*>(record())); break;
    case kWaypointFound: m_listener->OnWaypointFound(*static_cast<const NearestWaypointHit_t*>(record())); break;
    case kAreaFound: m_listener->OnAreaFound(*static_cast<const NearestAreaHit_t*>(record())); break;
    case kRadius: m_listener->OnSearchRadius(*static_cast<const std::uint32_t*>(record())); break;
    case kFinished: m_listener->OnSearchFinished(); break;
    case kMaxResults: {
      dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
      const std::uint16_t count = m_listener->GetMaxResults();
      stack.PushValue(count);
      break;
    }
    default: throw dio::Exception_t(__FILE__, __LINE__);
  }
  // The method number goes back on top of any result. Call expects an empty stack after Invoke and
  // GetMaxResults pops just the count, so the number has to be taken off on the way back.
  stack.PushValue(method);
}

// ---- the worker

void RunNearestWorker(NearestSharedSearch_t& shared, const win::Event_t& stop, const NearestRunner_t& run,
                      err::FatalDialogIntf_t& reporter) {
  using Proxy_t = err::ProxyFatalDialog_t;
  try {
    // The event is reset before HasRequest is asked. A request posted before the worker got here
    // is found by that check, and one posted later sets the event again, so neither is missed.
    shared.ResetNewRequest();
    for (;;) {
      // The stop event is polled before each request, so pending work does not delay closing.
      if (stop.Wait(0)) throw glo::Terminate_t(__FILE__, __LINE__);
      if (shared.HasRequest()) {
        try {
          const NearestRequest_t request = shared.Take();
          run(request, stop, shared.GetNewRequestEvent());
        } catch (const RestartSearch_t&) {
          // A newer request interrupted this one. The event is cleared and the loop goes back to
          // HasRequest, which picks up the new request without waiting.
          shared.ResetNewRequest();
        }
        continue;
      }
      // The stop event comes first because WaitForMultipleObjects reports the lowest signalled
      // index, so it wins when both are set. The loop then ends at the poll above, which requires
      // the event to stay signalled after the wait.
      const win::HANDLE handles[2] = {stop.Get(), shared.GetNewRequestEvent().Get()};
      const unsigned woken = win::WaitForMultipleObjects(handles, 2, win::INFINITE);
      if (woken == win::WAIT_OBJECT_0 + 1) {
        shared.ResetNewRequest();
      } else if (woken != win::WAIT_OBJECT_0) {
        throw win::Error_t(__FILE__, __LINE__);
      }
    }
  } catch (const glo::Terminate_t&) {
    // stopped: the dialog closes
  } catch (const fil::MediaUnavailable_t&) {
    // the medium of a map went away
  } catch (const dio::Exception_t& e) {
    // The dio exceptions convert to glo::Exception_t, so their handlers must stand before the
    // general one; otherwise they would be reported over the failed way.
    ReportChannelFailure(e, stop);
  } catch (const dio::WindowsError_t& e) {
    ReportChannelFailure(e, stop);
  } catch (const win::StructuredException_t& e) {
    Swallowing([&] { Proxy_t::ReportExceptionAt(reporter, kNearestThreadSource, __LINE__, e); });
  } catch (const glo::Exception_t& e) {
    Swallowing([&] { Proxy_t::ReportException(reporter, e); });
  } catch (const std::exception& e) {
    Swallowing([&] { Proxy_t::ReportStdException(reporter, kNearestThreadSource, __LINE__, e); });
  } catch (...) {
    Swallowing([&] { Proxy_t::ReportUnknownException(reporter, kNearestThreadSource, __LINE__, L"Unknown error."); });
  }
}

unsigned NearestThreadMain(afx::UiThreadContext_t& context) {
  // Structured exception translation is set per thread, so the worker installs its own before
  // doing anything that could fault.
  win::InstallSeTranslator();
  // The job holds the parameters as long as the worker runs, so nothing
  // here dies with the dialog.
  const NearestWorkerParams_t* params = context.GetUserData<NearestWorkerParams_t>();
  glo::Assert(params != nullptr && params->shared != nullptr, __FILE__, __LINE__);
  const std::shared_ptr<NearestSharedSearch_t> shared = params->shared;
  // Both remote references below use this clone. It is declared before them and so destroyed after
  // them.
  glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint = context.GetAccessPoint().Clone();
  const dio::RemoteReference_t listenerReference({dio::kNearestListenerClass, 1}, accessPoint.Get());
  NearestListenerProxy_t listener(listenerReference);
  const dio::RemoteReference_t fatalReference({dio::kFatalDialogClass, 1}, accessPoint.Get());
  err::ProxyFatalDialog_t reporter(fatalReference);
  const win::Event_t stop = context.GetStopEvent();
  // The search object is kept between requests, so the factory is set up and the base map opened
  // once, not for every keystroke. With product id 0 no base map is opened.
  std::unique_ptr<NearestSearch_t> search;
  RunNearestWorker(
      *shared, stop,
      [&](const NearestRequest_t& request, const win::Event_t& stopEvent, const win::Event_t& restart) {
        if (!search) {
          // Made on the first request, inside the failure table.
          mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
          factory.SetProduct(params->productId);
          if (params->productId != 0) factory.OpenBaseMap(params->centre, kBasemapResolution, std::wstring());
          search = std::make_unique<NearestSearch_t>(listener, factory, params->productId, params->centre);
        }
        RunNearestRequest(*search, request, stopEvent, restart);
      },
      reporter);
  // Failures have been reported or deliberately ignored by now, so the exit code does not tell
  // them from a normal stop.
  return 0;
}

}  // namespace fnd
