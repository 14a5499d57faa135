#pragma once
// The interactive map tool that a map window feeds with all its input: the
// window turns mouse, keyboard, cursor, painting and command-update events
// into calls on its one current tool, and the tool decides what a click, a
// drag or a key means.
//
// Points are client points of the map window as two floats. Flags are the
// mouse-key word of the Windows mouse messages, which the window makes from
// the toolkit's event state, so that every tool reads one fixed encoding.
// Keys arrive as Windows virtual-key codes for the same reason.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"

class wxCursor;
class wxUpdateUIEvent;
class wxWindow;

namespace map {

inline constexpr std::uint32_t kMouseKeyLeft = 0x1;     // MK_LBUTTON
inline constexpr std::uint32_t kMouseKeyRight = 0x2;    // MK_RBUTTON
inline constexpr std::uint32_t kMouseKeyShift = 0x4;    // MK_SHIFT
inline constexpr std::uint32_t kMouseKeyControl = 0x8;  // MK_CONTROL

// The hit-test code of the client area: the only one the window passes on.
inline constexpr int kHitTestClient = 1;

class ToolIntf_t {
 public:
  virtual ~ToolIntf_t() = default;
  virtual bool IsActive() const = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void Resume() = 0;
  virtual void Suspend() = 0;
  // The cursor over the client area of the window; true when the tool set
  // it.
  virtual bool OnSetCursor(wxWindow& window, int hitTest, std::uint32_t message) = 0;
  virtual bool IsLButtonDown() const = 0;
  virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t keyFlags) = 0;
  virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t keyFlags) = 0;
  virtual void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnLButtonDblClk(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual bool IsRButtonDown() const = 0;
  virtual void OnRButtonDown(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void CancelRButton() = 0;
  virtual void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnRButtonDblClk(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) = 0;
  virtual void OnMouseLeave() = 0;
  virtual bool AbortsRedrawOnClick() const = 0;
  virtual const wxCursor& GetCursor() const = 0;
  virtual void EraseOverlay() = 0;
  virtual void DrawOverlay(const gdi::Point_t& point) = 0;
  virtual void Cancel() = 0;
  virtual std::uint32_t GetToolData() const = 0;
  virtual std::wstring GetStatusText() const = 0;
  virtual bool IsOperationPending() const = 0;
  virtual bool ShowsHoverPopups() const = 0;
  virtual bool HandlesRightButtonUp() const = 0;
  virtual void OnUpdateCmdUI(wxUpdateUIEvent& command) = 0;
};

}  // namespace map
