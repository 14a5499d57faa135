#pragma once
// The fitness transfer dialog (template 5884): a progress dialog that starts
// the fitness transfer thread on its link when it opens. It ends with IDOK
// only when the transfer completed and the user closed the finished dialog.

#include "iol/IOL_Link.h"
#include "kdx/devices/KDX_FitnessXferThread.h"
#include "kdxw/KDXW_WorkerDialog.h"

namespace kdx {

class FitnessXferDialog_t : public WorkerProgressDlg_t {
 public:
  // The link and the results are the caller's and outlive the dialog.
  FitnessXferDialog_t(iol::Link_t& link, FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks);

  void OnInitDialog() override;

 private:
  FitnessXferParams_t m_params;
};

}  // namespace kdx
