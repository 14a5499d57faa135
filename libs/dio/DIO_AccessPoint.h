#pragma once
// Access points: how a worker's call reaches the user interface thread, and
// how the user interface thread runs it.

#include <map>

#include "dio/DIO_Reference.h"
#include "dio/DIO_Stack.h"
#include "glo/GLO_AutoPtr.h"
#include "win/WIN_Event.h"
#include "win/WIN_ThreadQueue.h"

namespace dio {

// The window message of every access point.
inline constexpr unsigned WM_ACCESS_POINT = 0x8001;

class AccessPointIntf_t {
 public:
  virtual ~AccessPointIntf_t() = default;
  virtual glo::AutoPtr_t<AccessPointIntf_t> Clone() const = 0;
  virtual void Call(Stack_t& stack) = 0;
};

// Worker side: posts the call to a window of the user interface thread.
//
// A call with reply waits on this access point's own event until the window's
// server has run it; it ends with dio::CallFailed_t when the call did not
// complete (the callee failed, nothing was registered under the key, or the
// window was destroyed or its thread ended first). A one-way call travels as
// a copy owned by the message and does not wait: the server signals nothing
// for one-way calls.
class UIAccessPoint_t : public AccessPointIntf_t {
 public:
  explicit UIAccessPoint_t(win::HWND window, unsigned message = WM_ACCESS_POINT);
  // A new access point for the same window and message with its own event.
  glo::AutoPtr_t<AccessPointIntf_t> Clone() const override;
  // dio::WindowsError_t when the post or the wait fails.
  void Call(Stack_t& stack) override;

  win::HWND GetWindow() const { return m_window; }

 private:
  win::HWND m_window;
  unsigned m_message;
  win::Event_t m_done;
  win::HANDLE m_doneHandle;  // its address travels with the message
};

// User interface side: runs calls for the references registered under their
// keys. The registering object owns each reference and unregisters it before
// destroying it.
class LocalAccessPoint_t : public AccessPointIntf_t {
 public:
  glo::AutoPtr_t<AccessPointIntf_t> Clone() const override;
  // Pops the key and runs the call; unless one-way the key is pushed back. A
  // key that is not registered runs nothing and marks the call failed.
  void Call(Stack_t& stack) override;
  // dio::Exception_t for a key already registered.
  void Register(const ReferenceKey_t& key, ReferenceIntf_t* reference);
  void Unregister(const ReferenceKey_t& key);

 private:
  std::map<ReferenceKey_t, ReferenceIntf_t*> m_references;
};

// Runs the calls that arrive at a window. A failure of the call is reported
// on this thread through the error reporter and the caller's wait ends with
// the call marked failed.
class Server_t {
 public:
  // The access point is not owned.
  explicit Server_t(AccessPointIntf_t* accessPoint) : m_accessPoint(accessPoint) {}
  // Runs the call and, unless it is one-way, sets the caller's event (which
  // a one-way call need not have).
  void operator()(Stack_t* stack, const win::HANDLE* event);
  // What a window does with WM_ACCESS_POINT: wParam the stack, lParam the
  // address of the caller's event handle, or 0 for a one-way call whose
  // stack the message owns. Returns 0.
  win::LRESULT HandleMessage(win::WPARAM wParam, win::LPARAM lParam);

 private:
  AccessPointIntf_t* m_accessPoint;
};

}  // namespace dio
