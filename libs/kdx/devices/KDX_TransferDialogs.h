#pragma once
// The seam through which a device runs its modal transfer dialog: the
// device code knows no window, the window library installs the runner when
// the program starts (and the window tests install it too).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iol/IOL_Link.h"
#include "kdx/devices/KDX_DcpXferThread.h"
#include "kdx/core/KDX_FitnessResults.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/devices/KDX_PpdXferThread.h"
#include "kdx/devices/KDX_RemovableMediaXferThread.h"

class wxWindow;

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

// Shows a receiver's transfer dialog (template 5807) over the worker's
// parameters and returns its modal result.
using GpsTransferDialogRunner_t = std::function<int(const GpsXferParams_t& params)>;
void SetGpsTransferDialogRunner(GpsTransferDialogRunner_t runner);
// glo::Assert_t when no runner is installed.
int RunGpsTransferDialog(const GpsXferParams_t& params);

// The serial receiver's options window (template 8409): its rates list and
// the text of the rate selected in it.
class BaudRateOptionsIntf_t {
 public:
  virtual ~BaudRateOptionsIntf_t() = default;
  virtual wxWindow* GetWindow() = 0;
  // Nothing when no rate is selected.
  virtual std::optional<std::wstring> GetSelection() const = 0;
};
// Makes the window as a child of the parent with the rates in their order,
// the one whose text is the setting selected, else the first.
using BaudRateOptionsFactory_t = std::function<std::unique_ptr<BaudRateOptionsIntf_t>(
    wxWindow* parent, const std::vector<std::wstring>& rates, const std::wstring& setting)>;
void SetBaudRateOptionsFactory(BaudRateOptionsFactory_t factory);
// glo::Assert_t when no factory is installed.
std::unique_ptr<BaudRateOptionsIntf_t> CreateBaudRateOptions(wxWindow* parent, const std::vector<std::wstring>& rates,
                                                             const std::wstring& setting);

// The same for the removable-media transfer dialog.
using RemovableMediaTransferDialogRunner_t = std::function<int(const RemovableMediaXferParams_t& params)>;
void SetRemovableMediaTransferDialogRunner(RemovableMediaTransferDialogRunner_t runner);
int RunRemovableMediaTransferDialog(const RemovableMediaXferParams_t& params);

// Shows the fitness transfer dialog on an open link with the three results
// it adds to, and returns its modal result.
using FitnessTransferDialogRunner_t =
    std::function<int(iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks)>;
void SetFitnessTransferDialogRunner(FitnessTransferDialogRunner_t runner);
// glo::Assert_t when no runner is installed.
int RunFitnessTransferDialog(iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks);

// Shows the Pocket PC's transfer dialog over the worker's request and
// returns its modal result.
using PpdTransferDialogRunner_t = std::function<int(const PpdXferRequest_t& request)>;
void SetPpdTransferDialogRunner(PpdTransferDialogRunner_t runner);
// glo::Assert_t when no runner is installed.
int RunPpdTransferDialog(const PpdXferRequest_t& request);

}  // namespace kdx
