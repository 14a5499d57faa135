/*
 * Presents a Palm handheld as a transfer device working entirely through the desktop side. The
 * constructor settles name and capabilities once, from the user's status document and the
 * installed conduits. Send fills a parameter block and leaves the work to the modal dialog of the
 * installed window side, while Receive parses the track file itself on the calling thread. The
 * options window, once created, is kept and supplies the storage location that Send passes on. The
 * window side is one process-wide slot, which must be filled before an options dialog, a send or a
 * receive.
 */
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/devices/KDX_Palm.h"

#include <algorithm>
#include <utility>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "ioa/IOA_Protocols.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "plm/PLM_Conduit.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_Libraries.h"
#include "plm/PLM_PdaStatusBinding.h"
#include "plm/PLM_PdaStatusFile.h"
#include "plm/PLM_Settings.h"
#include "plm/PLM_Utilities.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"
#include "xml/XML_Exception.h"

namespace kdx {

namespace {

// Ties a conduit's creator code to the transfer kinds that depend on that conduit being installed.
struct PalmConduit_t {
  const char* creator;
  std::vector<TransferKind_t> kinds;
};

// TrackConduit, FlightBook, PdaStatusConduit, XferRegionConduit.
const std::vector<PalmConduit_t>& Conduits() {
  // Only kinds listed here are added or removed by the conduit check in the constructor; kind 0,
  // for instance, never depends on a conduit.
  static const std::vector<PalmConduit_t> conduits = {
      {"ZTRK", {8}}, {"ZFLT", {15}}, {"IZST", {9}}, {"rgnL", {16, 17}}};
  return conduits;
}

// Returns the slot itself by reference so that SetPalmWindows can swap its content. Being a
// function-local static, it is constructed at first use, whatever the order of other static
// initialisers.
std::shared_ptr<PalmWindowsIntf_t>& Windows() {
  static std::shared_ptr<PalmWindowsIntf_t> windows;
  return windows;
}

PalmWindowsIntf_t& GetWindows() {
  glo::Assert(Windows() != nullptr, __FILE__, __LINE__);
  return *Windows();
}

bool HasOptionKind(TransferKind_t kind) { return kind == 0 || kind == 1 || kind == 24; }

// The header check of a track file: the program's signature, and no data or
// build version above the program's own.
bool IsReadableHeader(const doc::Info_t& header) {
  // Equal versions pass and older ones too: if the program's data version is 5, a header with 5 or
  // 4 is accepted and one with 6 refused. The signature must match exactly.
  const doc::Info_t& own = vdb::GetCurrentDocInfo();
  return header.magic == own.magic && header.dataVersion <= own.dataVersion &&
         header.buildInfo.version <= own.buildInfo.version;
}

}  // namespace

std::shared_ptr<PalmWindowsIntf_t> SetPalmWindows(std::shared_ptr<PalmWindowsIntf_t> windows) {
  // The caller receives ownership of the previous window side and can install it again later.
  return std::exchange(Windows(), std::move(windows));
}

Palm_t::Palm_t(const std::wstring& userName, const CapabilitiesFinderList_t& finders)
    : m_name(TransferText(kIdsPalmName) + L" (" + userName + L")"), m_userName(userName) {
  // Becomes true only as the last step of the try block, so a failure at any point before it
  // counts as an unread status.
  bool statusRead = false;
  try {
    plm::PdaStatusFile_t file(plm::PdaStatusFile_t::ForUser_t(), userName);
    file.Load();
    const ps1::PdaStatus_t& status = file.GetStatus();
    if (status.DisplayName.IsSet()) m_name = status.DisplayName.Get().Get() + L" (" + userName + L")";
    ioa::Protocols_t protocols;
    // Flattens the two-level list: each application's 'A' entry is directly followed by its own
    // 'D' entries. Application 100 with data 100 and 101 gives A100, D100, D101.
    for (const ps1::AppProtocol_t& application : status.ProtocolCapabilities.Application) {
      protocols.Append({'A', application.Id.Get()});
      for (const ps1::Protocol_t& data : application.Data) protocols.Append({'D', data.Id.Get()});
    }
    finders.FindAll(protocols, m_capabilities);
    // Kind 23 is dropped even when a finder reports it.
    m_capabilities.erase(23);
    statusRead = true;
  } catch (const plm::Error_t&) {
  } catch (const xml::Exception_t&) {
  }
  if (!statusRead) m_capabilities.insert(0);

  plm::Libraries_t libraries;
  for (const PalmConduit_t& conduit : Conduits()) {
    // The conduits narrow a status that was read and replace one that was not. If the status gave
    // {0, 8, 9} and "IZST" is missing, {0, 8} remains. If the status failed before the finders ran
    // and only "ZTRK" and "rgnL" are installed, the result is {0, 8, 16, 17}.
    const bool installed = plm::IsConduitInstalled(conduit.creator);
    for (TransferKind_t kind : conduit.kinds) {
      if (installed && !statusRead) m_capabilities.insert(kind);
      if (!installed && statusRead) m_capabilities.erase(kind);
    }
  }
}

Palm_t::~Palm_t() {
  m_options.reset();
  m_received.reset();
}

// One qualifying kind is enough; an empty set has no options.
bool Palm_t::HasTransferOptions(const TransferKinds_t& kinds) const {
  return std::any_of(kinds.begin(), kinds.end(), HasOptionKind);
}

bool Palm_t::HasTransferOptions(TransferKind_t kind) const { return HasOptionKind(kind); }

wxWindow* Palm_t::CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) {
  glo::Assert(HasTransferOptions(kinds), __FILE__, __LINE__);
  // The storage locations are read on the first call only. Later calls return the same window and
  // ignore their parent argument.
  if (!m_options) {
    plm::Libraries_t libraries;
    std::vector<std::wstring> entries{TransferText(kIdsInternalStorage)};
    // Only the names are kept; the worker looks the card's id up again from the name.
    for (const auto& [name, id] : plm::GetStorageLocations(m_userName)) entries.push_back(name);
    const std::wstring remembered = GetDeviceSettings().palmLocation.Get();
    // Index 0, the internal storage, is the fallback when the remembered card is no longer listed.
    // With entries {Internal Storage, Card A}, a remembered "card a" selects 1 and "Card B"
    // selects 0.
    std::size_t selected = 0;
    const glo::NoCaseEqual_t equal;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (equal(entries[i], remembered)) {
        selected = i;
        break;
      }
    m_options = GetWindows().CreateOptions(parent, entries, selected);
    glo::Assert(m_options != nullptr, __FILE__, __LINE__);
  }
  return m_options->GetWindow();
}

// The setting is written here, when the location is asked for, and not when the selection changes.
// The fallback leaves the remembered name untouched.
std::wstring Palm_t::GetStorageLocation() {
  if (m_options) {
    if (const std::optional<std::wstring> selected = m_options->GetSelection()) {
      GetDeviceSettings().palmLocation.Set(*selected);
      return *selected;
    }
  }
  return TransferText(kIdsInternalStorage);
}

void Palm_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  plm::Libraries_t libraries;
  // The parameters carry only the path, so this object has to stay in scope until the modal dialog
  // has returned.
  const win::SmartTempFile_t image(L"tmp", 0);
  PalmXferThread_t::Params_t params;
  params.database = SendCopyOf(database);
  params.kinds = kinds;
  params.direction = kDirectionSend;
  params.imagePath = image.GetPath();
  params.userName = m_userName;
  params.location = GetStorageLocation();
  if (GetWindows().RunSendDialog(params) != 1) throw IncompleteTransfer_t(__FILE__, __LINE__);
}

vdb::Database_t* Palm_t::Receive(const DataKinds_t&) {
  plm::Libraries_t libraries;
  // Replacing the database invalidates the pointer an earlier Receive returned. It happens before
  // anything is read, so the emptiness check below always has a database to look at.
  m_received = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  tui::MessageBoxIntf_t& messages = GetWindows().GetMessageBox();
  try {
    const std::optional<std::wstring> trackFile = plm::GetSettings(m_userName).GetTrackFileName();
    if (trackFile) {
      bin::ifstream stream(*trackFile);
      if (stream.is_open() && stream.good()) {
        // The header comes first in the stream and is judged before the body is parsed; the body
        // is then read in the context of that header.
        const doc::Info_t header = doc::Info_t::Read(stream);
        if (!IsReadableHeader(header)) {
          const std::wstring product = win::GetAppMetaData().GetProductName();
          messages.Show(win::ResourceString_t(kIdsOtherVersion, __FILE__, __LINE__)
                            .FormatArgs({product}, __FILE__, __LINE__),
                        kWorkerMessageFlags);
          throw IncompleteTransfer_t(__FILE__, __LINE__);
        }
        vdb::DocContext_t context(stream, header);
        m_received->Read(context);
      }
    }
  } catch (const vdb::BadStream_t&) {
    // Reading may have stopped halfway, so the partly filled database is replaced and the outcome
    // is the same as for no tracks.
    m_received = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  } catch (const win::Error_t&) {
    // A file that does not open reads nothing.
  } catch (const plm::Exception_t&) {
  }
  // The common end for a missing file name, a file that did not open, a damaged file and a file
  // without tracks.
  if (m_received->IsEmpty()) {
    messages.Show(win::ResourceString_t(kIdsNoneOnDevice, __FILE__, __LINE__)
                      .FormatArgs({TransferText(kIdsTracks)}, __FILE__, __LINE__),
                  kWorkerMessageFlags);
    throw IncompleteTransfer_t(__FILE__, __LINE__);
  }
  m_received->EndTransaction();
  return m_received.get();
}

// Unlike the constructor, this does not tolerate an unreadable document: an XML failure becomes a
// communications error, and errors of the Palm layer pass through unchanged.
std::uint32_t Palm_t::GetUnitId() {
  plm::PdaStatusFile_t file(plm::PdaStatusFile_t::ForUser_t(), m_userName);
  try {
    file.Load();
  } catch (const xml::Exception_t& e) {
    throw glo::CommunicationsError_t(__FILE__, __LINE__, e.GetMessage());
  }
  return file.GetStatus().UnitId.Get();
}

}  // namespace kdx
