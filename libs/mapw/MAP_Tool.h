#pragma once
// The base of every map tool: it keeps the button and pointer state and
// answers every operation of the tool interface with its default.

#include <wx/cursor.h>

#include "map/geometry/MAP_ProjectorIntf.h"
#include "mapw/MAP_ToolIntf.h"

namespace map {

class Tool_t : public ToolIntf_t {
 public:
  // A cursor that is not valid throws glo::Exception_t. The toolkit's
  // cursor belongs to a window, not to the process, so the tool sets it on
  // its cursor window (null: the tool sets none).
  Tool_t(const wxCursor& cursor, bool handlesRightButtonUp, wxWindow* cursorWindow = nullptr);

  bool IsActive() const override { return m_active; }
  void Activate() override;
  void Deactivate() override { m_active = false; }
  void Resume() override { Activate(); }
  void Suspend() override { Deactivate(); }
  bool OnSetCursor(wxWindow& window, int hitTest, std::uint32_t message) override;
  bool IsLButtonDown() const override { return m_leftDown; }
  void OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnLButtonDown(std::uint32_t, const gdi::Point_t&) override { m_leftDown = true; }
  void OnLButtonUp(std::uint32_t, const gdi::Point_t&) override { m_leftDown = false; }
  void OnLButtonDblClk(std::uint32_t, const gdi::Point_t&) override {}
  bool IsRButtonDown() const override { return m_rightDown; }
  void OnRButtonDown(std::uint32_t, const gdi::Point_t&) override { m_rightDown = true; }
  void CancelRButton() override { m_rightDown = false; }
  void OnRButtonUp(std::uint32_t, const gdi::Point_t&) override { m_rightDown = false; }
  void OnRButtonDblClk(std::uint32_t, const gdi::Point_t&) override {}
  void OnMouseEnter(std::uint32_t, const gdi::Point_t&) override { m_mouseInside = true; }
  // A press or release may happen while another window has the mouse: the
  // flags of the move bring the button state up to date, without calling
  // the press and release handlers.
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  bool AbortsRedrawOnClick() const override { return false; }
  const wxCursor& GetCursor() const override { return m_cursor; }
  void EraseOverlay() override {}
  void DrawOverlay(const gdi::Point_t&) override {}
  void Cancel() override {}
  std::uint32_t GetToolData() const override { return 0; }
  std::wstring GetStatusText() const override { return {}; }
  bool ShowsHoverPopups() const override { return true; }
  bool HandlesRightButtonUp() const override { return m_handlesRightButtonUp; }
  void OnUpdateCmdUI(wxUpdateUIEvent& command) override;

  virtual bool IsMouseInside() const { return m_mouseInside; }
  // The window lost the mouse it held for the tool (another program or a
  // menu took it): what the tool did with the button down ends there. The
  // base forgets both buttons.
  virtual void OnMouseCaptureLost();

 protected:
  // Shows the cursor on the cursor window.
  void ShowCursor(const wxCursor& cursor) const;
  void SetLButtonDown(bool down) { m_leftDown = down; }
  void SetRButtonDown(bool down) { m_rightDown = down; }

 private:
  wxCursor m_cursor;
  wxWindow* m_cursorWindow;
  bool m_active = false;
  bool m_leftDown = false;
  bool m_rightDown = false;
  bool m_handlesRightButtonUp;
  bool m_mouseInside = false;
};

}  // namespace map
