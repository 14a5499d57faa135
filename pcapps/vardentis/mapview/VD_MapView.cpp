#include "mapview/VD_MapView.h"

#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/print.h>

#include <cairo.h>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_Registry.h"
#include "VD_Selection.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "prtw/PRT_PrintRun.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// One page: the map scaled onto the page's cairo context.
class MapPrintout_t : public wxPrintout {
 public:
  explicit MapPrintout_t(MapWindow_t& window) : wxPrintout("Vardentis"), m_window(window) {}

  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
  }
  bool HasPage(int page) override { return page == 1; }
  bool OnPrintPage(int page) override {
    if (page != 1) return false;
    wxDC* dc = GetDC();
    if (dc == nullptr) return false;
    // A page without a drawing surface cannot take the picture: the map
    // window says so.
    auto* context = static_cast<cairo_t*>(dc->GetHandle());
    // Its failures end in a message; the printing goes on to its end.
    m_window.PrintMap(context);
    return true;
  }

 private:
  MapWindow_t& m_window;
};

// The paper, orientation and printer the user chose in Print Setup; a
// program without an application object (tests of the view alone) prints
// with the toolkit's defaults.
wxPrintData KeptPrintData() {
  Application_t* app = GetApplication();
  return app ? app->GetPageSetupData().GetPrintData() : wxPrintData();
}

}  // namespace

MapView_t::MapView_t(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_mapWindow = new vd::MapWindow_t(this);
  m_mapWindow->CreateLayers();
  // Hidden until the program has set its product ("ShowMiniMap" then shows
  // it): its map layers would start the tile queue.
  m_miniMap = new MiniMapWindow_t(this, *m_mapWindow);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    m_mapWindow->SetSize(GetClientSize());
    m_miniMap->Update();
    m_miniMap->Raise();
  });
  // The children cover the view.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    m_mapWindow->SetFocus();
  });
  BindCommands();
}

MapView_t::~MapView_t() {
  delete m_miniMap;
  m_miniMap = nullptr;
}

void MapView_t::BindCommands() {
  const int miniMap = ToWindowId(kShowMiniMapCommand);
  m_mapWindow->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleMiniMap(); }, miniMap);
  m_mapWindow->Bind(wxEVT_UPDATE_UI,
                    [](wxUpdateUIEvent& e) {
                      e.Enable(true);
                      e.SetText(wxString(GetMiniMapMenuText(Registry_t::Instance().ShowMiniMap().Get())));
                    },
                    miniMap);
  m_mapWindow->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Print(true, KeptPrintData()); }, ToWindowId(cmd::kFilePrint));
  m_mapWindow->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Print(false, KeptPrintData()); }, ToWindowId(cmd::kFilePrintDirect));
  m_mapWindow->Bind(wxEVT_MENU, [this](wxCommandEvent&) { PrintPreview(); }, ToWindowId(cmd::kFilePrintPreview));
}

void MapView_t::OnInitialUpdate() {
  if (Document_t::Exists()) Selection_t::Instance().Clear();
  if (map::Tool_t* tool = m_mapWindow->GetTool()) tool->Cancel();
  OnUpdate();
}

void MapView_t::OnUpdate() {
  m_mapWindow->GetDisplay().GetCanvas().InvalidateUserLayer();
  m_mapWindow->Refresh(true);
  m_miniMap->Refresh(true);
}

std::wstring MapView_t::GetMiniMapMenuText(bool shown) {
  return win::ResourceString_t(shown ? kHideMiniMapText : kShowMiniMapText, "MapView", __LINE__).Get();
}

void MapView_t::ToggleMiniMap() {
  win::RegValue_t<bool>& shown = Registry_t::Instance().ShowMiniMap();
  if (shown.Get()) {
    m_miniMap->Hide();
    Refresh(true);
    shown.Set(false);
  } else {
    m_miniMap->Show();
    m_miniMap->Update();
    m_miniMap->Refresh(true);
    shown.Set(true);
  }
}

std::unique_ptr<wxPrintout> MapView_t::MakePrintout() { return std::make_unique<MapPrintout_t>(*m_mapWindow); }

void MapView_t::Print(bool prompt, const wxPrintData& printData) {
  wxPrintData chosen = printData;
  if (prt::PrintDialogIntf_t* standIn = prt::GetStandInDialog(); prompt && standIn != nullptr) {
    prt::PrintChoice_t choice;
    if (!standIn->Choose(this, printData, choice)) return;
    if (choice.toFile) {
      // The file printer: the map's one page into a PDF file at the points of
      // its paper.
      try {
        prt::WritePdf(choice.path, choice.paper, 72, [this](cairo_t* page, int, int) {
          m_mapWindow->PrintMap(page);
          cairo_show_page(page);
          return true;
        });
      } catch (const glo::FileError_t&) {
        prt::ShowPrintFailure();
      }
      return;
    }
    chosen = choice.printData;
    prompt = false;
  }
  wxPrintDialogData data(chosen);
  data.SetMinPage(1);
  data.SetMaxPage(1);
  data.SetFromPage(1);
  data.SetToPage(1);
  std::unique_ptr<wxPrintout> printout = MakePrintout();
  // With the prompt GTK's own dialog chooses the printer or its
  // print-to-file; a cancel there says nothing.
  if (prt::PrintOnToolkit(this, *printout, data, prompt) == prt::PrintResult_t::kFailed) prt::ShowPrintFailure();
}

void MapView_t::PrintPreview() {
  // The preview owns its printouts: one to show, one to print from it.
  auto* preview = new wxPrintPreview(MakePrintout().release(), MakePrintout().release());
  if (!preview->IsOk()) {
    delete preview;
    return;
  }
  auto* frame = new wxPreviewFrame(preview, wxGetTopLevelParent(this), "Print Preview");
  frame->Initialize();
  frame->Show();
}

}  // namespace vd
