#include "netw/NETW_HttpXferThrd.h"

#include <stdexcept>
#include <utility>

#include "dio/DIO_Reference.h"
#include "dio/DIO_Stack.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "glo/GLO_Exception.h"
#include "net/NET_Exception.h"
#include "netw/NETW_HttpProgressAdapter.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_StructuredException.h"

namespace net {

namespace {

constexpr unsigned kUpdateInterval = 500;

// A handler's own failure changes nothing: the worker ends normally.
template <class Action_t>
void Quietly(Action_t action) noexcept {
  try {
    action();
  } catch (...) {
  }
}

// On this thread: the way to the dialog is what failed.
void ReportHere(const glo::Exception_t& e) noexcept {
  Quietly([&e] { err::FatalDialog_t report(e); });
}

using Proxy_t = err::ProxyFatalDialog_t;

bool Requested(thr::CancelRequested_t& cancel) noexcept {
  try {
    return cancel.IsRequested();
  } catch (...) {
    return true;
  }
}

}  // namespace

void CheckTextXfer(int verb, std::size_t paths, std::size_t bodies) {
  glo::Assert(verb >= kVerbPost && verb <= kVerbUnlink, __FILE__, __LINE__);
  glo::Assert(bodies == 0 || bodies == paths, __FILE__, __LINE__);
}

// ---------------------------------------------------------------- binary

HttpXferThrd_t::HttpXferThrd_t(tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                               err::FatalDialogIntf_t& reporter, BinaryXferParams_t params)
    : m_progress(progress), m_messageBox(messageBox), m_reporter(reporter), m_params(std::move(params)) {
  glo::Assert(m_params.shared != nullptr, __FILE__, __LINE__);
}

void HttpXferThrd_t::ShowCommunicationError() {
  Quietly([this] { m_messageBox.Show(win::ResourceString_t(kIdsCommunicationError, __FILE__, __LINE__).Get(), 0); });
}

void HttpXferThrd_t::CloseDialog() {
  Quietly([this] { m_progress.Close(); });
}

bool HttpXferThrd_t::Download(thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>& progress) {
  {
    std::lock_guard<std::mutex> hold(m_params.shared->lock);
    m_params.shared->files.clear();
    m_params.shared->complete = false;
  }
  // Why the first item failed, for the dialog's owner to tell the user.
  class FirstFailure_t : public DownloadListener_t {
   public:
    void OnDownloadSucceeded(const DownloadItem_t&) override {}
    void OnDownloadFailed(const DownloadItem_t&, std::uint32_t code) override {
      if (failure == 0) failure = code;
    }
    std::uint32_t failure = 0;
  } first;
  BinaryDownloader_t downloader(m_params.items);
  downloader.AddListener(&first);
  downloader.Download(cancel, &progress, {});
  downloader.RemoveListener(&first);
  const bool complete = downloader.GetSucceeded().size() == m_params.items.size();
  std::lock_guard<std::mutex> hold(m_params.shared->lock);
  m_params.shared->files = downloader.GetSucceededFiles();
  m_params.shared->complete = complete;
  m_params.shared->failure = first.failure;
  return complete;
}

void HttpXferThrd_t::Run(thr::CancelRequested_t& cancel) {
  try {
    HttpProgressAdapter_t adapter(m_progress, kUpdateInterval);
    if (Download(cancel, adapter)) {
      adapter.SetPhase(Phase_t::Done, 0);
    } else {
      // A file that failed is a failed transfer, not a success. One longer
      // than offered is the dialog owner's to tell, as any file of the
      // wrong size is.
      bool sizeMismatch = false;
      {
        std::lock_guard<std::mutex> hold(m_params.shared->lock);
        sizeMismatch = m_params.shared->failure == kDownloadSizeMismatch;
      }
      if (!sizeMismatch) ShowCommunicationError();
      CloseDialog();
    }
  } catch (const glo::ExitThread_t&) {
    CloseDialog();
  } catch (const HttpProxyFail_t&) {
    CloseDialog();
  } catch (const HttpCommError_t&) {
    ShowCommunicationError();
    CloseDialog();
  } catch (const InternetException_t&) {
    ShowCommunicationError();
    CloseDialog();
  } catch (const glo::Terminate_t&) {
    // The user interface is already ending the dialog.
  } catch (const dio::Exception_t& e) {
    // A dialog that stops its worker closes the way to it first.
    if (!Requested(cancel)) ReportHere(e);
  } catch (const dio::WindowsError_t& e) {
    if (!Requested(cancel)) ReportHere(e);
  } catch (const win::Error_t& e) {
    ReportHere(e);
    CloseDialog();
  } catch (const win::StructuredException_t& e) {
    Quietly([&] { Proxy_t::ReportExceptionAt(m_reporter, __FILE__, __LINE__, e); });
    CloseDialog();
  } catch (const glo::Exception_t& e) {
    Quietly([&] { Proxy_t::ReportException(m_reporter, e); });
    CloseDialog();
  } catch (const std::exception& e) {
    Quietly([&] { Proxy_t::ReportStdException(m_reporter, __FILE__, __LINE__, e); });
    CloseDialog();
  } catch (...) {
    Quietly([&] { Proxy_t::ReportUnknownException(m_reporter, __FILE__, __LINE__, L"Unknown error."); });
    CloseDialog();
  }
}

// ------------------------------------------------------------------ text

TextHttpXferThrd_t::TextHttpXferThrd_t(tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                       err::FatalDialogIntf_t& reporter, TextXferParams_t params)
    : m_progress(progress), m_messageBox(messageBox), m_reporter(reporter), m_params(std::move(params)) {
  CheckTextXfer(m_params.verb, m_params.paths.size(), m_params.bodies.size());
  glo::Assert(m_params.shared != nullptr && m_params.file.Get() != nullptr, __FILE__, __LINE__);
}

void TextHttpXferThrd_t::Stop() {
  Quietly([this] { m_progress.StopIndefinite(); });
}

void TextHttpXferThrd_t::CloseDialog() {
  Quietly([this] { m_progress.Close(); });
}

void TextHttpXferThrd_t::Run(thr::CancelRequested_t& cancel) {
  bool posted = false;
  const auto communicationError = [this] {
    Stop();
    Quietly([this] { m_messageBox.Show(win::ResourceString_t(kIdsCommunicationError, __FILE__, __LINE__).Get(), 0); });
    CloseDialog();
  };
  const auto reportStd = [this](const std::exception& e, unsigned line, bool stop) {
    if (stop) Stop();
    Quietly([&] { Proxy_t::ReportStdException(m_reporter, __FILE__, static_cast<std::uint16_t>(line), e); });
    CloseDialog();
  };
  try {
    TextHttpProgressAdapter_t adapter(m_progress, kUpdateInterval);
    adapter.SetPhase(Phase_t::Initializing, 0);
    std::map<std::wstring, std::string> replies;
    m_params.file->PostMany(m_params.secure, m_params.verb, m_params.paths, m_params.bodies, replies, cancel,
                            &adapter);
    {
      std::lock_guard<std::mutex> hold(m_params.shared->lock);
      m_params.shared->replies = std::move(replies);
    }
    adapter.SetPhase(Phase_t::Done, 0);
    posted = true;
  } catch (const glo::ExitThread_t&) {
    CloseDialog();
  } catch (const HttpProxyFail_t&) {
    CloseDialog();
  } catch (const HttpReadFailure_t&) {
    communicationError();
  } catch (const HttpCommError_t&) {
    communicationError();
  } catch (const InternetException_t&) {
    communicationError();
  } catch (const glo::Terminate_t&) {
    CloseDialog();
  } catch (const dio::Exception_t& e) {
    // A dialog that stops its worker closes the way to it first.
    if (!Requested(cancel)) ReportHere(e);
  } catch (const dio::WindowsError_t& e) {
    if (!Requested(cancel)) ReportHere(e);
  } catch (const win::Error_t& e) {
    Stop();
    ReportHere(e);
    CloseDialog();
  } catch (const win::StructuredException_t& e) {
    Stop();
    Quietly([&] { Proxy_t::ReportExceptionAt(m_reporter, __FILE__, __LINE__, e); });
    CloseDialog();
  } catch (const glo::Exception_t& e) {
    Stop();
    Quietly([&] { Proxy_t::ReportException(m_reporter, e); });
    CloseDialog();
  } catch (const std::logic_error& e) {
    // Only a logic error of no more particular kind leaves the marquee
    // running.
    const bool named = dynamic_cast<const std::length_error*>(&e) || dynamic_cast<const std::domain_error*>(&e) ||
                       dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::invalid_argument*>(&e);
    reportStd(e, __LINE__, named);
  } catch (const std::exception& e) {
    reportStd(e, __LINE__, true);
  } catch (...) {
    Stop();
    Quietly([&] { Proxy_t::ReportUnknownException(m_reporter, __FILE__, __LINE__, L"Unknown error."); });
    CloseDialog();
  }
  if (!posted || cancel.IsRequested()) return;
  // The done display has shown once; this repeats the hand-over of the
  // reply and ends the dialog with IDOK.
  try {
    m_progress.ShowDone();
    m_progress.Close();
  } catch (const glo::Exception_t& e) {
    ReportHere(e);
  } catch (...) {
  }
}

// ------------------------------------------------------------- threads

namespace {

template <class Worker_t, class Params_t>
unsigned RunWorker(afx::UiThreadContext_t& context) {
  win::InstallSeTranslator();
  // The worker's own copy: the dialog's record may go meanwhile.
  const Params_t* given = context.GetUserData<Params_t>();
  glo::Assert(given != nullptr, __FILE__, __LINE__);
  Params_t params = *given;
  try {
    glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint = context.GetAccessPoint().Clone();
    dio::RemoteReference_t progressReference({dio::kProgressDlgClass, 1}, accessPoint.Get());
    tui::ProxyProgressDlg_t progress(progressReference);
    dio::RemoteReference_t messageBoxReference({dio::kMessageBoxClass, 1}, accessPoint.Get());
    tui::ProxyMessageBox_t messageBox(messageBoxReference);
    dio::RemoteReference_t fatalReference({dio::kFatalDialogClass, 1}, accessPoint.Get());
    err::ProxyFatalDialog_t reporter(fatalReference);
    Worker_t worker(progress, messageBox, reporter, std::move(params));
    win::Event_t stop = context.GetStopEvent();
    thr::AbortSignaledFunctor_t cancel(stop.Get());
    worker.Run(cancel);
  } catch (const glo::Exception_t& e) {
    ReportHere(e);
  } catch (...) {
  }
  return 0;
}

}  // namespace

unsigned HttpXferThreadProc(afx::UiThreadContext_t& context) {
  return RunWorker<HttpXferThrd_t, BinaryXferParams_t>(context);
}

unsigned TextHttpXferThreadProc(afx::UiThreadContext_t& context) {
  return RunWorker<TextHttpXferThrd_t, TextXferParams_t>(context);
}

}  // namespace net
