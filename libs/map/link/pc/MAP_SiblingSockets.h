#pragma once
// How running programs of the maker find and reach each other for slave
// mode. Every instance owns a datagram socket (AF_UNIX, SOCK_DGRAM) in one
// private folder of the user, named after its program, so the folder's
// sockets are the running programs and their names tell which is which.
//
// A datagram is a message: its action code as 4 little-endian bytes, then
// the payload. Datagrams are read on the thread that runs the given GLib
// main context (the user interface thread's in the program) and handed to
// the receiver there. Only datagrams of our own user are taken: the folder
// has mode 0700, and the kernel's credentials on each datagram must name us.

#include <functional>
#include <string>
#include <vector>

#include "map/link/MAP_SlaveModeManager.h"

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace map {

class SiblingSockets_t : public SiblingTransportIntf_t {
 public:
  using Receiver_t = std::function<void(const CopyData_t&)>;

  // The folder of the sockets, ending with "/": "korvex-views/" in
  // $XDG_RUNTIME_DIR when that is an absolute path, else "views/" in the
  // user's private temporary folder (win::GetTempFolder). Each level made
  // here is created with mode 0700 and must be a real folder of ours (else
  // win::FileError_t); one that others may enter is closed to them.
  static std::string GetRuntimeFolder();
  // A socket name for this process: the program name, the process id and a
  // number counting the sockets this process opened, e.g.
  // "Vardentis.4711.0".
  static std::string MakeName(const std::string& program);

  // Binds the socket folder + name (an old socket of that name is replaced:
  // it can only be left by an ended process) and starts reading on the
  // context (null: the default one). A path too long for a socket address
  // throws win::Error_t, as does any failure of the socket calls.
  SiblingSockets_t(const std::string& folder, const std::string& name, Receiver_t receiver,
                   GMainContext* context = nullptr);
  // Stops reading and removes the socket.
  ~SiblingSockets_t() override;
  SiblingSockets_t(const SiblingSockets_t&) = delete;
  SiblingSockets_t& operator=(const SiblingSockets_t&) = delete;

  // The sockets of the folder that belong to us and have a running owner,
  // by name; sockets whose program has ended are removed on the way.
  std::vector<SiblingEndpoint_t> GetEndpoints() override;
  std::string GetOwnAddress() const override { return m_name; }
  // Sends one datagram to the named socket of the folder. A receiver whose
  // queue stays full makes it give up after the time-out; a socket whose
  // program has ended is removed.
  bool Send(const std::string& address, const CopyData_t& message, unsigned timeoutMs) override;

  // Reads the datagrams waiting (at most 64 at a time, so the loop's other
  // sources get their turn) and hands each of our user that holds an
  // action code to the receiver. A receiver's exception is reported as a
  // non-fatal error and reading goes on.
  void ReceiveWaiting();

  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_name;
  std::string m_path;
  Receiver_t m_receiver;
  int m_fd = -1;
  GSource* m_source = nullptr;
};

}  // namespace map
