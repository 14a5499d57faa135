#include "kdx/transfer/KDX_IOAProgressAdapter.h"

#include "glo/GLO_Format.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

struct AdapterPhase_t {
  unsigned send;
  unsigned receive;
  // The indefinite bar starts before the text (finalizing) or after it.
  bool indefiniteBefore;
  bool indefiniteAfter;
};

// Phases 0 to 14 (15 is the completion page).
const AdapterPhase_t kAdapterPhases[] = {
    {kIdsInitializing, kIdsInitializing, false, false},
    {kIdsBuildingMapSet, kIdsBuildingMapSet, false, false},
    {kIdsBuildingIndexFiles, kIdsBuildingIndexFiles, false, false},
    {kIdsBuildingTrafficFiles, kIdsBuildingTrafficFiles, false, false},
    {kIdsTransferringUserData, kIdsTransferringUserData, false, true},
    {kIdsSendingCategories, kIdsReceivingCategories, false, false},
    {kIdsSendingProximity, kIdsReceivingProximity, false, false},
    {kIdsSendingWaypoints, kIdsReceivingWaypoints, false, false},
    {kIdsSendingRoutes, kIdsReceivingRoutes, false, false},
    {kIdsSendingTracks, kIdsReceivingTracks, false, false},
    {kIdsFinalizing, kIdsFinalizing, true, false},
    {kIdsFinalizing, kIdsFinalizing, true, false},
    {kIdsTransferringUserData, kIdsTransferringUserData, false, false},
    {kIdsTransferringPhotos, kIdsTransferringPhotos, false, false},
    {kIdsFinalizing, kIdsFinalizing, true, false},
};
constexpr unsigned kAdapterDonePhase = 15;
constexpr unsigned kAdapterWaitPhase = 4;
constexpr unsigned kAdapterQuietPhase = 14;
// The estimate shows once the phase has run this long.
constexpr unsigned kEstimateAfterMilliseconds = 5001;

}  // namespace

IOAProgressAdapter_t::IOAProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, std::int32_t direction,
                                           const std::wstring& deviceName)
    : kdx::Progress_t(0, ioa::Phase_t::kInitializing), m_dialog(dialog), m_direction(direction) {
  m_dialog.ShowProgressBar();
  ShowTitle(deviceName);
  m_dialog.SetItemText(tui::kIdcText1, L"");
  m_dialog.SetItemText(tui::kIdcText2, L"");
  m_dialog.SetItemText(tui::kIdcText3, L"");
  OnChanged();
}

void IOAProgressAdapter_t::ShowTitle(const std::wstring& deviceName) {
  unsigned id = 0;
  if (m_direction == kDirectionReceive) id = kIdsReceivingFromDevice;
  if (m_direction == kDirectionSend) id = kIdsSendingToDevice;
  if (id != 0) m_dialog.SetTitle(win::ResourceString_t(id, __FILE__, __LINE__).Format(deviceName, __FILE__, __LINE__));
}

void IOAProgressAdapter_t::OnChanged() {
  // Auto-reset: the test clears it, so one phase text however many
  // position updates follow.
  const unsigned result = win::WaitForSingleObject(GetPhaseChangedEvent(), 0);
  if (result == win::WAIT_OBJECT_0) {
    ShowPhase();
  } else if (result != win::WAIT_TIMEOUT) {
    throw win::Error_t(__FILE__, __LINE__, win::GetLastError());
  }
  if (static_cast<unsigned>(GetPhase()) == kAdapterDonePhase) {
    ShowDone();
  } else {
    ShowProgress();
  }
}

void IOAProgressAdapter_t::ShowPhase() {
  const auto phase = static_cast<unsigned>(GetPhase());
  if (phase >= kAdapterDonePhase) return;
  const AdapterPhase_t& row = kAdapterPhases[phase];
  if (row.indefiniteBefore) m_dialog.StartIndefinite();
  m_dialog.SetItemText(tui::kIdcText1, TransferText(m_direction == kDirectionSend ? row.send : row.receive));
  if (row.indefiniteAfter) m_dialog.StartIndefinite();
}

void IOAProgressAdapter_t::ShowProgress() {
  static const std::wstring percentText = TransferText(kIdsAdapterPercent);
  static const std::wstring remainingText = TransferText(kIdsAdapterPercentRemaining);
  const int percent = GetPercent();
  m_dialog.SetPosition(percent);
  const auto phase = static_cast<unsigned>(GetPhase());
  const std::wstring digits = std::to_wstring(percent);
  std::wstring line;
  if (phase == kAdapterWaitPhase) {
    line = TransferText(kIdsMayTakeMinutes);
  } else if (phase == kAdapterQuietPhase) {
    line.clear();
  } else if (percent < 1 || GetPhaseElapsed() < kEstimateAfterMilliseconds) {
    line = glo::FormatString(percentText, {digits}, __FILE__, __LINE__);
  } else {
    line = glo::FormatString(remainingText, {digits, GetRemainingTimeText()}, __FILE__, __LINE__);
  }
  m_dialog.SetItemText(tui::kIdcText3, line);
}

void IOAProgressAdapter_t::ShowDone() { ShowCompletion(m_dialog, m_direction, true); }

}  // namespace kdx
