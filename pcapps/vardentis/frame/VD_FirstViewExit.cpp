#include "frame/VD_FirstViewExit.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>

#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "glo/GLO_StringConv.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_Product.h"

namespace vd {

namespace {

class FirstViewWatcher_t : public map::MapListener_t {
 public:
  explicit FirstViewWatcher_t(MainFrame_t& frame) : m_frame(&frame) {
    frame.GetMapWindow().GetDisplay().AddMapListener(this);
  }

  // The frame's destruction: its map window still stands.
  void Detach() {
    if (m_listening && m_frame) m_frame->GetMapWindow().GetDisplay().RemoveMapListener(this);
    m_listening = false;
  }

  void OnMapComplete() override {
    if (m_closing) return;
    m_closing = true;
    // Not from inside the display's notification: the listener leaves the
    // display and the window closes from the event loop.
    wxTheApp->CallAfter([this] { CloseIfComplete(); });
  }

 private:
  void CloseIfComplete() {
    if (!m_frame || !m_listening) return;
    MapWindow_t& window = m_frame->GetMapWindow();
    // A later request may have started another view: wait for its end.
    if (!window.GetDisplay().IsComplete()) {
      m_closing = false;
      return;
    }
    window.Refresh(false);
    window.Update();
    Detach();
    std::printf("Vardentis showed the first complete view of \"%s\" and closes.\n",
                glo::ToUtf8(window.GetProductSelection().GetName()).c_str());
    std::fflush(stdout);
    m_frame->Close(true);
  }

  wxWeakRef<MainFrame_t> m_frame;
  bool m_listening = true;
  bool m_closing = false;
};

}  // namespace

bool IsCloseAfterFirstViewRequested() {
  const char* value = std::getenv("VD_CLOSE_AFTER_FIRST_VIEW");
  return value != nullptr && *value != 0 && *value != '0';
}

void CloseAfterFirstView(MainFrame_t& frame) {
  auto* watcher = new FirstViewWatcher_t(frame);
  frame.Bind(wxEVT_DESTROY, [watcher, &frame](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == &frame) {
      watcher->Detach();
      delete watcher;
    }
    e.Skip();
  });
}

}  // namespace vd
