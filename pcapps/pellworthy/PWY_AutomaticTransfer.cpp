/*
 * Sends the update files to a single connected unit without user choices. RunAutomaticTransfer
 * turns the command line into transfer options, FindAutomaticUnit picks the unit through the
 * current finders, and RunTransferDialog hands both to the installed dialog. Finders and dialog
 * are replaceable globals behind one mutex. They are copied out under the lock and called after it
 * is released, so a dialog has to be set before a transfer runs.
 */
#include "PWY_AutomaticTransfer.h"

#include <memory>
#include <mutex>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_UsbUnits.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_SerialFinder.h"
#include "kdx/devices/KDX_SerialGps.h"

namespace app {

namespace {

std::vector<SerialUnit_t> FindSerialUnits() {
  kdx::SerialFinder_t finder(false);
  kdx::DeviceList_t devices;
  finder.Find(devices);
  std::vector<SerialUnit_t> units;
  for (kdx::Device_t* device : devices) {
    // Each device is owned for one turn of the loop, so those that fail the cast below are freed
    // too. The strings are converted into the result before the device goes.
    std::unique_ptr<kdx::Device_t> owned(device);
    if (const auto* serial = dynamic_cast<const kdx::SerialGps_t*>(device))
      units.push_back({glo::ToUtf8(serial->GetPortName()), glo::ToUtf8(serial->GetName())});
  }
  return units;
}

UnitFinders_t DefaultFinders() {
  UnitFinders_t finders;
  finders.serialUnits = &FindSerialUnits;
  finders.usbUnits = [] {
    // Nothing signals this functor, so the USB search is not cut short from here.
    thr::CancelRequestedFunctor_t never;
    std::map<std::uint32_t, UsbUnit_t> units;
    for (const auto& [id, unit] : iou::FindUsbUnits(never))
      units[id] = UsbUnit_t{glo::ToUtf8(unit.devicePath), glo::ToUtf8(unit.description)};
    return units;
  };
  // The drives as the wizard's chooser finds them: the first that carries
  // a readable device description.
  finders.massStorageUnit = [] {
    std::optional<MassStorageUnit_t> found;
    try {
      // A null pointer means no drive was found and leaves the result empty. The unit is released
      // once its strings are converted.
      if (std::unique_ptr<kdx::KorvexMassStorage_t> unit = kdx::FindMassStorageUnit())
        found = MassStorageUnit_t{unit->GetUnitId(), glo::ToUtf8(unit->GetName()), glo::ToUtf8(unit->GetDeviceRoot())};
    } catch (const glo::Exception_t&) {
      // A drive whose description cannot be read holds no unit to send to.
    }
    return found;
  };
  return finders;
}

// Guards both globals below. It is not recursive, so no finder or dialog may be called while it is
// held.
std::mutex g_seamMutex;
UnitFinders_t g_finders = DefaultFinders();
TransferDialog_t g_transferDialog;

}  // namespace

// Leaves drivePath and partNumber unset; FindAutomaticUnit fills in drivePath when it settles on a
// mass-storage unit.
TransferOptions_t GetTransferOptions(const CommandLineInfo_t& commandLine) {
  TransferOptions_t options;
  options.iFlag = commandLine.iFlag;
  options.checksums = commandLine.checksums;
  options.mapsRegion = commandLine.mapsRegion;
  options.uploadRegion = commandLine.uploadRegion;
  return options;
}

UnitFinders_t SetUnitFinders(UnitFinders_t finders) {
  std::lock_guard<std::mutex> lock(g_seamMutex);
  UnitFinders_t previous = g_finders;
  const UnitFinders_t defaults = DefaultFinders();
  // An empty member selects the built-in finder, so passing UnitFinders_t{} restores all three. No
  // member is ever left empty, which lets FindAutomaticUnit call them unchecked.
  g_finders.serialUnits = finders.serialUnits ? std::move(finders.serialUnits) : defaults.serialUnits;
  g_finders.usbUnits = finders.usbUnits ? std::move(finders.usbUnits) : defaults.usbUnits;
  g_finders.massStorageUnit = finders.massStorageUnit ? std::move(finders.massStorageUnit) : defaults.massStorageUnit;
  return previous;
}

UnitFinders_t GetUnitFinders() {
  std::lock_guard<std::mutex> lock(g_seamMutex);
  return g_finders;
}

TransferDialog_t SetTransferDialog(TransferDialog_t dialog) {
  std::lock_guard<std::mutex> lock(g_seamMutex);
  TransferDialog_t previous = std::move(g_transferDialog);
  g_transferDialog = std::move(dialog);
  return previous;
}

int RunTransferDialog(const UnitConnection_t& unit, const Candidates_t& candidates, const TransferOptions_t& options) {
  TransferDialog_t dialog;
  {
    std::lock_guard<std::mutex> lock(g_seamMutex);
    // Copied so that the dialog runs unlocked: it may stay open for long, and a call to
    // SetTransferDialog from inside it would otherwise deadlock.
    dialog = g_transferDialog;
  }
  // The program installs its transfer dialog before anything can run one.
  glo::Assert(static_cast<bool>(dialog), __FILE__, __LINE__);
  return dialog(unit, candidates, options);
}

std::optional<UnitConnection_t> FindAutomaticUnit(CommandLineInfo_t::AutoRunMode_t mode,
                                                  glo::Optional_t<std::string>& drivePath) {
  const UnitFinders_t finders = GetUnitFinders();
  UnitConnection_t unit;
  if (mode == CommandLineInfo_t::AutoRunMode_t::kSerial) {
    const std::vector<SerialUnit_t> ports = finders.serialUnits();
    // With two ports answering there is no telling which unit is meant, so two are refused just
    // like none.
    if (ports.size() != 1) return std::nullopt;
    unit.kind = UnitConnection_t::Kind_t::kSerial;
    unit.portName.Set(ports.front().portName);
    unit.baudRate.Set(kAutomaticSerialBaudRate);
    unit.description = ports.front().description;
    return unit;
  }
  unit.kind = UnitConnection_t::Kind_t::kUsb;
  const std::map<std::uint32_t, UsbUnit_t> usb = finders.usbUnits();
  // No USB unit, or several, falls through to the mass-storage lookup.
  if (usb.size() == 1) {
    unit.unitId.Set(usb.begin()->first);
    unit.description = usb.begin()->second.description;
    return unit;
  }
  const std::optional<MassStorageUnit_t> storage = finders.massStorageUnit();
  if (!storage) return std::nullopt;
  unit.unitId.Set(storage->unitId);
  unit.description = storage->description;
  // The kind stays kUsb here as well; only the drive path tells this unit from one on the USB
  // link.
  drivePath.Set(storage->drivePath);
  return unit;
}

bool RunAutomaticTransfer(const CommandLineInfo_t& commandLine, const Candidates_t& candidates) {
  if (!commandLine.autoRun.IsSet()) return false;
  TransferOptions_t options = GetTransferOptions(commandLine);
  const std::optional<UnitConnection_t> unit = FindAutomaticUnit(commandLine.autoRun.Get(), options.drivePath);
  if (!unit) return false;
  // The dialog's result is dropped: true means that a transfer was run, not that it succeeded.
  RunTransferDialog(*unit, candidates, options);
  return true;
}

}  // namespace app
