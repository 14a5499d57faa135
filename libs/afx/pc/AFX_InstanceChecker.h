#pragma once
// One running copy of a program per user and session. The first copy holds
// an advisory lock on "<name>.lock" in the user's private runtime folder for
// as long as it runs (the kernel drops it when the copy ends, however it
// ends, so a copy that died keeps nobody out) and listens on a socket of
// the abstract namespace, which no temporary path can make too long. Its
// name is drawn at random and kept in "<name>.addr" beside the lock, so only
// the user's own copies know it. A later copy finds the lock taken and,
// through ActivateOtherInstance, asks the running copy to bring its window
// forward.
//
// The folder has mode 0700; each side takes the other only when the
// kernel's credentials of the connection (SO_PEERCRED) name our own user.

#include <functional>
#include <string>

typedef struct _GSource GSource;

namespace afx {

class InstanceChecker_t {
 public:
  // Takes the lock or learns that another copy holds it; the first copy
  // starts listening on the default GLib main context (the user interface
  // thread's). A name that is no plain file name, or a failure of the lock,
  // folder or socket calls, throws win::Error_t.
  explicit InstanceChecker_t(const std::string& name);
  ~InstanceChecker_t();
  InstanceChecker_t(const InstanceChecker_t&) = delete;
  InstanceChecker_t& operator=(const InstanceChecker_t&) = delete;

  const std::string& GetName() const { return m_name; }
  bool IsAlreadyRunning() const { return m_alreadyRunning; }

  // The running copy: what to do when a later copy asks to be let in
  // (bring the main window forward). Called on the user interface thread.
  void SetActivateHandler(std::function<void()> handler) { m_activate = std::move(handler); }

  // A later copy: asks the running one to come forward. Nothing happens in
  // the first copy. False when the request could not be delivered.
  bool ActivateOtherInstance();

  // Takes the requests waiting (the main context does it by itself).
  void ReceiveWaiting();

  // The folder of the locks and socket names, ending with "/".
  static std::string GetFolder();
  // The file that names the running copy's socket.
  std::string GetAddressPath() const { return m_addressPath; }

 private:
  std::string m_name;
  std::string m_addressPath;
  bool m_alreadyRunning = false;
  int m_lock = -1;
  int m_socket = -1;
  GSource* m_source = nullptr;
  std::function<void()> m_activate;
};

}  // namespace afx
