#pragma once
// Slave mode: the map follows, and leads, the maps of the maker's other
// desktop programs running at the same time. Whenever the map window's view
// changes, its centre and scale go to every sibling program found; a view a
// sibling sends moves the map there.
//
// The manager is the exchange's logic only. How siblings are found and
// reached is a transport's business (SiblingTransportIntf_t; the sockets of
// MAP_SiblingSockets.h in the program, a fake in tests). Everything here runs
// on the user interface thread.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "map/geometry/MAP_ScaleIntf.h"

namespace map {

// One message between sibling programs: an action code and its payload. The
// view message is action code 0 with 24 bytes: the latitude and longitude of
// the centre in degrees and the scale in millionths of a degree per pixel,
// each a little-endian IEEE-754 double.
struct CopyData_t {
  std::uint32_t code = 0;
  std::vector<std::uint8_t> data;
};

// A running sibling program as a transport sees it: the address the
// transport reaches it by, and the name that tells which program it is.
struct SiblingEndpoint_t {
  std::string address;
  std::wstring title;
};

class SiblingTransportIntf_t {
 public:
  virtual ~SiblingTransportIntf_t() = default;
  // Every running program that can be reached, this one's own endpoint
  // included, in the order found.
  virtual std::vector<SiblingEndpoint_t> GetEndpoints() = 0;
  // This program's own address (the one never sent to).
  virtual std::string GetOwnAddress() const = 0;
  // Sends the message; gives up after the time-out. False when it did not
  // go out; the manager ignores the result, as a sibling that does not
  // listen is no fault of ours.
  virtual bool Send(const std::string& address, const CopyData_t& message, unsigned timeoutMs) = 0;
};

class SlaveModeManagerListener_t {
 public:
  virtual ~SlaveModeManagerListener_t() = default;
  // A sibling program sent this view; the listener moves its display there.
  virtual void OnSlaveModeChanged(const ProjectorView_t& view) = 0;
};

class SlaveModeManager_t : public ScaleListener_t {
 public:
  // The programs whose views are exchanged, matched in this order against
  // upper-cased names. Our own program is among them, so other instances of
  // it (and our own main window) are found too.
  static const std::vector<std::wstring>& GetSiblingNames();
  static constexpr unsigned kSendTimeoutMs = 2000;
  // Action codes of a received message besides 0 (a view): Page Up (one
  // step out), Page Down (one step in), the arrow keys and two of the
  // siblings' own that move the centre only.
  static constexpr std::uint32_t kCodeView = 0;
  static constexpr std::uint32_t kCodeStepOut = 33;
  static constexpr std::uint32_t kCodeStepIn = 34;

  // The process-wide manager, created on first use.
  static SlaveModeManager_t& Instance();
  SlaveModeManager_t();
  SlaveModeManager_t(const SlaveModeManager_t&) = delete;
  SlaveModeManager_t& operator=(const SlaveModeManager_t&) = delete;

  // Set once at start-up when the Slave switch is given. Off, the manager
  // ignores scale changes and received messages completely.
  void SetSlave(bool slave) { m_enabled = slave; }
  bool IsSlave() const { return m_enabled; }

  // The way to the siblings (not owned); null, nothing is sent.
  void SetTransport(SiblingTransportIntf_t* transport) { m_transport = transport; }
  SiblingTransportIntf_t* GetTransport() const { return m_transport; }

  // Listeners are held once and not owned; null is a failed check
  // (glo::Assert_t). Removing an unknown one does nothing.
  void AddListener(SlaveModeManagerListener_t* listener);
  void RemoveListener(SlaveModeManagerListener_t* listener);

  // The scale's notifications: the screen rectangle is of no interest; a
  // new view goes to the siblings when its centre or scale changed.
  void OnScreenBoxChanged() override {}
  void OnScaleChanged(const ProjectorView_t& view) override;

  // A message from a sibling, with the map window's current view: true when
  // it was a view and the listeners were given it. False when slave mode is
  // off, for a payload that is not 24 bytes, an unknown action code, a
  // centre that is no position (not finite, latitude beyond the poles) or a
  // scale that is not finite or not above 0. A listener's exception passes
  // on after the manager has put itself right.
  bool OnCopyData(const CopyData_t& message, const ProjectorView_t& current);

  // The last view the window reported: before the first one, scale 2^31 at
  // (0, 0) without rotation, so that first one is always sent.
  const ProjectorView_t& GetLastView() const { return m_lastView; }
  bool IsApplying() const { return m_applying; }

  // The view message of a view (action code 0).
  static CopyData_t MakeViewMessage(const ProjectorView_t& view);
  // The siblings found now, own endpoint included: for each endpoint with a
  // name, the first sibling name its upper-cased name contains.
  std::vector<SiblingEndpoint_t> CollectSiblings() const;

 private:
  bool m_enabled = false;
  bool m_applying = false;
  ProjectorView_t m_lastView;
  std::set<SlaveModeManagerListener_t*> m_listeners;
  std::recursive_mutex m_lock;
  SiblingTransportIntf_t* m_transport = nullptr;
};

}  // namespace map
