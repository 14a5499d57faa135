// A report list of 100,000 rows and 5 columns: filling it and its first
// paint, then selecting every row and copying the selection as text.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>

#include "AFX_WindowBenchMain.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "win/WIN_RegKey.h"

namespace {

// Times a report list in two benchmarks that share ListWindow_t, which makes the frame, header and
// list. One benchmark builds a new window in each iteration, outside the timing, so its rows go
// into an empty list; the other fills a window once and reuses it. The program goes through
// RunWindowBenchmarks because the window system must be up before a benchmark creates a frame.
constexpr int kRows = 100000;
constexpr int kColumns = 5;

// The list takes frame as its parent, so frame must stay declared before it: members are
// initialised in declaration order.
struct ListWindow_t {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Waypoints", wxDefaultPosition, wxSize(900, 700));
  std::unique_ptr<afx::Header_t> header;
  afx::ListCtrl_t<int>* list = new afx::ListCtrl_t<int>(frame, 1000, wxDefaultPosition, wxSize(880, 680));

  ListWindow_t() {
    header = std::make_unique<afx::Header_t>(win::RegKey_t(win::GetCompanyKey(), L"Bench"), L"Header", kColumns);
    const wchar_t* headings[kColumns] = {L"Name", L"Position", L"Altitude", L"Depth", L"Comment"};
    for (int c = 0; c < kColumns; ++c) header->AddColumn(c, c, headings[c], afx::kColumnLeft, 150);
    list->Initialize(frame, 1000, header.get(), afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  }
  // The header member is released only after this body, so the pointer handed to Initialize
  // outlasts Destroy and the Yield, which lets the frame's pending deletion run.
  ~ListWindow_t() {
    frame->Destroy();
    wxTheApp->Yield(true);
  }
  void Fill() {
    for (int r = 0; r < kRows; ++r) {
      list->InsertItem(r, L"Waypoint " + std::to_wstring(r), r);
      // Row 75 reads N54 115.123 E010 025.456, from 75 % 60 = 15 and 75 % 50 = 25.
      list->SetItemText(r, 1, L"N54 1" + std::to_wstring(r % 60) + L".123 E010 0" + std::to_wstring(r % 50) + L".456");
      list->SetItemText(r, 2, std::to_wstring(r % 900) + L" m");
      list->SetItemText(r, 3, std::to_wstring(r % 40) + L".5 m");
      list->SetItemText(r, 4, L"Harbour entrance, visitors' moorings");
    }
  }
  void Paint() {
    frame->Show();
    frame->Update();
    wxTheApp->Yield(true);
  }
};

void FillAndFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<ListWindow_t>();
    state.ResumeTiming();
    window->Fill();
    window->Paint();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(FillAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void SelectAllAndCopy(benchmark::State& state) {
  ListWindow_t window;
  window.Fill();
  window.Paint();
  std::size_t length = 0;
  for (auto _ : state) {
    window.list->SelectAllItems();
    length = window.list->GetSelectionText().size();
    benchmark::DoNotOptimize(length);
    state.PauseTiming();
    // Cleared outside the timing so that the next iteration starts with nothing selected.
    window.list->DeselectAllItems();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(SelectAllAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return vdbench::RunWindowBenchmarks(argc, argv); }
