/*
 * Connects the screen canvas to outside sources of change: the constructor registers it as a
 * listener, the notices it acts on become redraw requests, and the destructor takes the
 * registrations back.
 */
#include "VD_Canvas.h"

#include "VD_DisplaySettings.h"
#include "VD_Document.h"

namespace vd {

Canvas_t::Canvas_t(map::CanvasWindowIntf_t& window, gdi::LayerFactoryIntf_t& factory)
    : map::ScreenCanvas_t(window, factory) {
  map::SlaveModeManager_t::Instance().AddListener(this);
  art::AvoidancesRenderCache_t::Instance().AddListener(this);
  DisplaySettings_t::Instance().AddListener(this);
  if (Document_t::Exists()) {
    Selection_t::Instance().AddSelectionListener(this);
    // The serial identifies the document, so the destructor can tell whether the current selection
    // is still the one joined here.
    m_selectionDocument = Document_t::GetDocument().GetSerial();
  }
}

Canvas_t::~Canvas_t() {
  try {
    map::SlaveModeManager_t::Instance().RemoveListener(this);
    art::AvoidancesRenderCache_t::Instance().RemoveListener(this);
    DisplaySettings_t::Instance().RemoveListener(this);
    // A selection made for a later document never knew this canvas.
    if (m_selectionDocument != 0 && Document_t::Exists() &&
        Document_t::GetDocument().GetSerial() == m_selectionDocument) {
      Selection_t::Instance().RemoveSelectionListener(this);
    }
  } catch (...) {
    // The canvas goes in any case.
  }
}

void Canvas_t::InvalidateUserLayer() {
  m_overlayRedrawPending = true;
  RequestRepaint();
}

void Canvas_t::EndUserLayer() {
  // The base class finishes first; should it throw, the mark stays set and the overlays still
  // count as waiting.
  map::ScreenCanvas_t::EndUserLayer();
  m_overlayRedrawPending = false;
}

void Canvas_t::OnSlaveModeChanged(const map::ProjectorView_t& /*view*/) { InvalidateAll(); }

}  // namespace vd
