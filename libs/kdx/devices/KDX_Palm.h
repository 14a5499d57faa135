#pragma once
// The Palm OS handheld "iZel" of one HotSync user. The program never reaches
// the handheld: a map set is queued in the Palm desktop software for the
// user's next HotSync, tracks are read from the file the track conduit wrote
// at the last one, and what the handheld can do comes from its status
// document and the conduits registered in the desktop software.
//
// The device holds no window code: its storage-location window, its modal
// send dialog and its message boxes come from the window library through
// PalmWindowsIntf_t, which the program installs at its start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devices/KDX_PalmXferThread.h"

namespace kdx {

// The storage-location window: a list whose first entry is "Internal
// Storage".
class PalmOptionsWindowIntf_t {
 public:
  virtual ~PalmOptionsWindowIntf_t() = default;
  virtual wxWindow* GetWindow() = 0;
  // The text of the selected entry; nothing without a selection.
  virtual std::optional<std::wstring> GetSelection() const = 0;
};

class PalmWindowsIntf_t {
 public:
  virtual ~PalmWindowsIntf_t() = default;
  // The window of template 8411 under the parent, listing the entries with
  // the one at `selected` chosen.
  virtual std::unique_ptr<PalmOptionsWindowIntf_t> CreateOptions(wxWindow* parent,
                                                                 const std::vector<std::wstring>& entries,
                                                                 std::size_t selected) = 0;
  // The modal send dialog over the worker's parameters: its result.
  virtual int RunSendDialog(const PalmXferThread_t::Params_t& params) = 0;
  // The user interface thread's message boxes.
  virtual tui::MessageBoxIntf_t& GetMessageBox() = 0;
};

// Installs the window side (null: none; the devices then fail a check when
// they need a window) and returns what was there.
std::shared_ptr<PalmWindowsIntf_t> SetPalmWindows(std::shared_ptr<PalmWindowsIntf_t> windows);

class Palm_t : public Device_t {
 public:
  // Reads the user's status document and asks for the conduits; a status
  // that cannot be read leaves the name "iZel (<user>)" and capability 0
  // with what the installed conduits stand for.
  Palm_t(const std::wstring& userName, const CapabilitiesFinderList_t& finders);
  ~Palm_t() override;

  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override { return m_capabilities; }
  bool HasTransferOptions(const TransferKinds_t& kinds) const override;
  bool HasTransferOptions(TransferKind_t kind) const override;
  wxWindow* CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) override;
  void UpdateOptionsDialog(const DataKinds_t&, wxWindow*) override {}
  bool OptionsDialogIsEmpty() const override { return false; }
  // Queues the map set through the modal send dialog; IncompleteTransfer_t
  // unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // The tracks of the track conduit's file, kept by the device;
  // IncompleteTransfer_t (after message 8408 or 5762) when there are none.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  // The status document's UnitId, read afresh.
  std::uint32_t GetUnitId() override;

  const std::wstring& GetUserName() const { return m_userName; }
  // "Internal Storage" unless the options window has a selection, which is
  // then remembered as "PalmLocation".
  std::wstring GetStorageLocation();

 private:
  std::wstring m_name;
  std::wstring m_userName;
  std::unique_ptr<vdb::Database_t> m_received;
  std::unique_ptr<PalmOptionsWindowIntf_t> m_options;
  TransferKinds_t m_capabilities;
};

}  // namespace kdx
