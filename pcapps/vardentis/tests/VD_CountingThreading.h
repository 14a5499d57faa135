#pragma once
// A task threading for the route editing tests: it runs each task at once
// on the caller's thread and counts them, and cancels the one numbered
// cancelAt (from 0) as the user's Abort would.

#include "glo/GLO_SmartPtr.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"

namespace vdapptest {

class CountingThreading_t : public tui::TaskThreadingIntf_t {
 public:
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    if (runs++ == cancelAt) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    task->Run();
  }
  int runs = 0;
  int cancelAt = -1;
};

}  // namespace vdapptest
