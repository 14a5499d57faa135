#pragma once
// The seam through which a device runs its modal transfer dialog: the
// device code knows no window, the window library installs the runner when
// the program starts (and the window tests install it too).

#include <functional>

#include "kdx/KDX_DcpXferThread.h"
#include "kdx/KDX_MSTORXferThread.h"

namespace kdx {

// The dialog's modal result: 1 (IDOK) only when the transfer completed and
// the user pressed OK.
inline constexpr int kTransferDialogOk = 1;

// Shows the mass-storage transfer dialog over the worker's parameters and
// returns its modal result.
using MSTORTransferDialogRunner_t = std::function<int(const MSTORXferThread_t::Params_t& params)>;
void SetMSTORTransferDialogRunner(MSTORTransferDialogRunner_t runner);
// glo::Assert_t when no runner is installed.
int RunMSTORTransferDialog(const MSTORXferThread_t::Params_t& params);

// Shows the data-card programmer's transfer dialog (first line: the device
// name) and returns its modal result.
using DcpTransferDialogRunner_t =
    std::function<int(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName)>;
void SetDcpTransferDialogRunner(DcpTransferDialogRunner_t runner);
// glo::Assert_t when no runner is installed.
int RunDcpTransferDialog(const DcpXferThread_t::Params_t& params, const std::wstring& deviceName);

}  // namespace kdx
