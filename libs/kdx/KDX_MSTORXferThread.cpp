#include "kdx/KDX_MSTORXferThread.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr unsigned kIdsNotAvailable = 38300;

// Closes the strategy's transfer scope on every way out.
class TransferScope_t {
 public:
  TransferScope_t(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description, std::int32_t direction)
      : m_strategy(strategy) {
    m_strategy.BeginTransfer(description, direction);
  }
  ~TransferScope_t() {
    try {
      m_strategy.EndTransfer();
    } catch (...) {
    }
  }
  TransferScope_t(const TransferScope_t&) = delete;
  TransferScope_t& operator=(const TransferScope_t&) = delete;

 private:
  MSTORTransferIntf_t& m_strategy;
};

void EndNotAvailable(TransferUiIntf_t& ui, const wchar_t* command) {
  ui.GetMessageBox().Show(win::ResourceString_t(kIdsNotAvailable, __FILE__, __LINE__)
                              .FormatArgs({command, win::GetAppMetaData().GetProductName()}, __FILE__, __LINE__),
                          kWorkerMessageFlags);
  throw glo::ExitThread_t();
}

}  // namespace

unsigned MSTORXferThread_t::ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                       const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  glo::Assert(params.strategy != nullptr && params.description != nullptr && params.database != nullptr,
              __FILE__, __LINE__);
  return RunTransferWorker<MSTORXferThread_t>(params, accessPoint, stopEvent, uiFactory);
}

MSTORXferThread_t::MSTORXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                                     TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void MSTORXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain([&] { Transfer(stopEvent); }, m_ui, MSTORCatchEntries, &stopEvent);
}

void MSTORXferThread_t::Transfer(const win::Event_t& stopEvent) {
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  // Made first so it goes last: a failure stops the progress thread (at most
  // the stop limit) before the catch chain reports it.
  ProgressThreadHolder_t progressThread(GetMSTORProgressTable(), progress, m_params.direction, m_accessPoint,
                                        stopEvent, m_uiFactory);
  {
    TransferScope_t scope(*m_params.strategy, *m_params.description, m_params.direction);
    thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
    if (m_params.direction != 0) {
      Receive(cancel, *progress);
    } else {
      Send(cancel, *progress);
    }
    SetPhase(*progress, MSTORProgressThread_t::Phase_t::kDone, 0);
    // The progress thread ends by itself once it has shown the completion
    // page; one that does not is stopped rather than waited for forever.
    progressThread.WaitForEnd(m_params.doneWait);
  }
}

void MSTORXferThread_t::Send(thr::CancelRequested_t& cancel, Progress_t& progress) {
  if (m_params.send) {
    m_params.send(*this, cancel, progress);
    return;
  }
  EndNotAvailable(m_ui, L"Send To Device");
}

void MSTORXferThread_t::Receive(thr::CancelRequested_t& cancel, Progress_t& progress) {
  if (m_params.receive) {
    m_params.receive(*this, cancel, progress);
    return;
  }
  EndNotAvailable(m_ui, L"Receive From Device");
}

}  // namespace kdx
