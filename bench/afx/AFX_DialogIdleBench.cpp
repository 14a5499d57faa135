// What a dialog base does at every idle event (it keeps the keyboard on one
// of its controls), beside a plain wxDialog holding the same controls: one
// idle event sent to the shown, active dialog with the keyboard on a field,
// and the application's whole idle pass with that dialog open.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include "afx/AFX_Dialog.h"

namespace {

constexpr int kIdleFields = 12;

enum IdleDialogKind_t { kPlainDialog, kDialogBase };

struct IdleDialog_t {
  wxDialog* dialog;
  wxTextCtrl* fields[kIdleFields] = {};

  explicit IdleDialog_t(IdleDialogKind_t kind)
      : dialog(kind == kDialogBase ? new afx::NoRegDialog_t(0, nullptr, "Idle")
                                   : new wxDialog(nullptr, wxID_ANY, "Idle")) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (wxTextCtrl*& field : fields) {
      field = new wxTextCtrl(dialog, wxID_ANY, "Harbour entrance");
      column->Add(field, 0, wxEXPAND | wxALL, 2);
    }
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    column->Add(ok, 0, wxALL, 2);
    column->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 2);
    dialog->SetSizerAndFit(column);
    dialog->SetDefaultItem(ok);
  }
  ~IdleDialog_t() {
    dialog->Destroy();
    wxTheApp->Yield(true);
  }

  // Shown and raised until it is the active window, the keyboard on a field
  // in the middle; false when the X server never made it active.
  bool Open() {
    dialog->Show();
    dialog->Raise();
    wxStopWatch waited;
    while (!dialog->IsActive() && waited.Time() < 3000) wxTheApp->Yield(true);
    wxTextCtrl* field = fields[kIdleFields / 2];
    field->SetFocus();
    for (int n = 0; n < 20; ++n) wxTheApp->Yield(true);
    return dialog->IsActive() && wxWindow::FindFocus() == field;
  }
};

void DialogIdleEvent(benchmark::State& state) {
  IdleDialog_t window(static_cast<IdleDialogKind_t>(state.range(0)));
  const bool ready = window.Open();
  for (auto _ : state) {
    wxIdleEvent idle;
    window.dialog->ProcessWindowEvent(idle);
    benchmark::DoNotOptimize(idle.MoreRequested());
  }
  state.counters["active_with_keyboard"] = ready ? 1 : 0;
}
BENCHMARK(DialogIdleEvent)->ArgName("base")->Arg(kPlainDialog)->Arg(kDialogBase)->Unit(benchmark::kNanosecond);

void ApplicationIdlePass(benchmark::State& state) {
  IdleDialog_t window(static_cast<IdleDialogKind_t>(state.range(0)));
  const bool ready = window.Open();
  for (auto _ : state) benchmark::DoNotOptimize(wxTheApp->ProcessIdle());
  state.counters["active_with_keyboard"] = ready ? 1 : 0;
}
BENCHMARK(ApplicationIdlePass)->ArgName("base")->Arg(kPlainDialog)->Arg(kDialogBase)->Unit(benchmark::kNanosecond);

}  // namespace
