#include "netw/NETW_HttpProgressAdapter.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"
#include "win/WIN_ResourceString.h"

namespace net {

namespace {

constexpr int kSwShow = 5;
constexpr std::uint32_t kRemainingTimeAfter = 5000;

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

std::wstring GetPhaseText(Phase_t phase) {
  switch (phase) {
    case Phase_t::Initializing: return Text(7706);
    case Phase_t::Connecting: return Text(7707);
    case Phase_t::Downloading: return Text(7708);
    case Phase_t::Done: return {};
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

ProgressAdapterBase_t::ProgressAdapterBase_t(tui::ProgressDlgIntf_t& dialog, unsigned interval, bool showsPercent)
    : thr::PhasedProgress_t<Phase_t>(0, Phase_t::Initializing),
      m_dialog(dialog),
      m_interval(interval),
      m_showsPercent(showsPercent) {
  m_sinceUpdate.Start();
}

void ProgressAdapterBase_t::Begin() {
  m_dialog.ShowProgressBar();
  m_dialog.EnableCancel();
  m_dialog.ShowItem(tui::kIdcText1, kSwShow);
  m_dialog.ShowItem(tui::kIdcText3, kSwShow);
  for (int id : {tui::kIdcText1, tui::kIdcText2, tui::kIdcText3}) m_dialog.SetItemText(id, L"");
  m_begun = true;
  OnChanged();
  if (m_interval != 0) m_sinceUpdate.Start();
}

void ProgressAdapterBase_t::OnChanged() {
  if (!m_begun) return;
  const unsigned wait = win::WaitForSingleObject(GetPhaseChangedEvent(), 0);
  if (wait == win::WAIT_FAILED) throw win::Error_t(__FILE__, __LINE__);
  const Phase_t phase = GetPhase();
  // The auto-reset event is reset by the wait that saw it; the done display
  // replaces the texts.
  if (wait == win::WAIT_OBJECT_0 && phase != Phase_t::Done) m_dialog.SetItemText(tui::kIdcText2, GetPhaseText(phase));
  if (phase == Phase_t::Done) {
    ShowDoneDisplay();
    return;
  }
  if (!m_showsPercent) return;
  if (GetPercent() < 100 && GetSinceUpdate() < m_interval) {
    m_heldBack = true;
    return;
  }
  ShowPercent();
}

void ProgressAdapterBase_t::OnRefresh() {
  // Only a change held back repaints: a refresh on a still transfer costs
  // the user interface thread nothing.
  if (m_heldBack && GetPhase() != Phase_t::Done && GetSinceUpdate() >= m_interval) ShowPercent();
}

void ProgressAdapterBase_t::ShowPercent() {
  const int percent = GetPercent();
  m_dialog.SetPosition(percent);
  const std::wstring number = std::to_wstring(percent);
  if (percent >= 1 && GetPhaseElapsed() > kRemainingTimeAfter) {
    m_dialog.SetItemText(tui::kIdcText3, win::ResourceString_t(kIdsPercentRemaining, __FILE__, __LINE__)
                                             .FormatArgs({number, GetRemainingTimeText()}, __FILE__, __LINE__));
  } else {
    m_dialog.SetItemText(tui::kIdcText3,
                         win::ResourceString_t(kIdsPercentComplete, __FILE__, __LINE__).Format(number, __FILE__, __LINE__));
  }
  m_heldBack = false;
  m_sinceUpdate.Start();
}

HttpProgressAdapter_t::HttpProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, unsigned interval)
    : ProgressAdapterBase_t(dialog, interval, true) {
  Begin();
}

void HttpProgressAdapter_t::ShowDoneDisplay() {
  Dialog().SetItemText(tui::kIdcText1, L"");
  Dialog().SetTitle(Text(kIdsDownloadComplete));
  Dialog().SetItemText(tui::kIdcText2, Text(kIdsDownloadSucceeded));
  Dialog().SetItemText(tui::kIdcText3, L"");
  Dialog().HideProgressBar();
  Dialog().ShowDone();
}

TextHttpProgressAdapter_t::TextHttpProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, unsigned interval)
    : ProgressAdapterBase_t(dialog, interval, false) {
  Begin();
}

void TextHttpProgressAdapter_t::ShowDoneDisplay() {
  Dialog().SetItemText(tui::kIdcText1, L"");
  Dialog().SetTitle(L"");
  Dialog().SetItemText(tui::kIdcText2, Text(kIdsTransferDone));
  Dialog().SetItemText(tui::kIdcText3, L"");
  Dialog().ShowDone();
  Dialog().HideProgressBar();
}

}  // namespace net
