#pragma once
// What the auto-router's tests share: a task threading that runs the
// builder here, the project hooks, and the routing preferences they start
// from.

#include <cstdint>

#include "art/ART_ProjectSpecific.h"
#include "glo/GLO_SmartPtr.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/VDB_RoutePreferences.h"
#include "win/WIN_Event.h"

namespace arttest {

// Runs the task here, under the dummy dialog, with a stop event the
// calculation may set; a set event is the dialog's Cancel.
class TestThreading_t : public tui::TaskThreadingIntf_t {
 public:
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    ++runs;
    stop.Reset();
    task->Execute(tui::GetDummyProgressDlg(), stop);
    if (stop.Wait(0)) throw thr::Task_t::TaskAborted_t(__FILE__, __LINE__);
    // The real dialog stops its worker as it goes, after a finished task too.
    if (stopWhenDone) stop.Set();
  }
  int runs = 0;
  bool stopWhenDone = false;
  win::Event_t stop{true, false};
};

class Hooks_t : public art::ProjectSpecificIntf_t {
 public:
  const void* GetCalculationExtension() const override { return reinterpret_cast<const void*>(std::intptr_t{5}); }
  void GetCalculationParameter(std::int32_t, std::int32_t& parameter) const override { parameter = 0; }
};

inline vdb::RoutePreferences_t Preferences(bool useAutoroute = true) {
  return vdb::RoutePreferences_t(false, false, true, true, false, true, useAutoroute,
                                 vdb::RoutePreferencesIntf_t::kFasterTime, 0, 0, {111.0, 156.0, 201.0, 259.0, 299.0},
                                 1, 1609.344, 10);
}

}  // namespace arttest
