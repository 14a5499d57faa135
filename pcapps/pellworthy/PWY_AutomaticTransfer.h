#pragma once
// The automatic mode: the update files go to the one connected unit of the
// command line's link kind without the wizard. The unit lists and the
// transfer dialog are seams: the serial list is the serial device finder's,
// the USB list the units of the USB link protocol, the mass-storage lookup
// finds nothing until the mass-storage update is built, and the transfer
// dialog is the one the program installs (app::RunXferDialog).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PWY_Candidates.h"
#include "PWY_CommandLineInfo.h"
#include "glo/GLO_Optional.h"

namespace app {

// How the unit of a transfer is reached (the wizard's unit connection).
struct UnitConnection_t {
  enum class Kind_t { kSerial = 0, kUsb = 1 };
  glo::Optional_t<std::string> portName;
  glo::Optional_t<std::uint32_t> baudRate;
  glo::Optional_t<std::uint32_t> unitId;
  std::string description;
  Kind_t kind = Kind_t::kSerial;
  bool multipleUpdate = false;
};

inline constexpr std::uint32_t kAutomaticSerialBaudRate = 115200;

struct SerialUnit_t {
  std::string portName;
  std::string description;
};
struct UsbUnit_t {
  std::string devicePath;
  std::string description;
};
struct MassStorageUnit_t {
  std::uint32_t unitId = 0;
  std::string description;
  std::string drivePath;
};

// What the command line hands every transfer.
struct TransferOptions_t {
  bool iFlag = false;
  std::map<std::uint16_t, std::uint32_t> checksums;
  glo::Optional_t<std::uint16_t> mapsRegion;
  glo::Optional_t<std::uint16_t> uploadRegion;
  glo::Optional_t<std::string> drivePath;
  // The update's part number: where a mass-storage unit's description puts
  // its file.
  glo::Optional_t<std::string> partNumber;
};
TransferOptions_t GetTransferOptions(const CommandLineInfo_t& commandLine);

struct UnitFinders_t {
  // The serial ports on which a unit answers.
  std::function<std::vector<SerialUnit_t>()> serialUnits;
  // The units on the USB link by unit id.
  std::function<std::map<std::uint32_t, UsbUnit_t>()> usbUnits;
  // The first mass-storage unit of the removable drives.
  std::function<std::optional<MassStorageUnit_t>()> massStorageUnit;
};
// Replaces the finders (empty members keep the ones in place) and returns
// the ones replaced.
UnitFinders_t SetUnitFinders(UnitFinders_t finders);
UnitFinders_t GetUnitFinders();

// The modal transfer dialog: its result, 1 (IDOK) when the transfer ended
// well. The transfer itself sets the application's ended-well flag.
using TransferDialog_t =
    std::function<int(const UnitConnection_t& unit, const Candidates_t& candidates, const TransferOptions_t& options)>;
// Replaces the dialog and returns the one replaced; running a transfer
// without one is an internal-check failure.
TransferDialog_t SetTransferDialog(TransferDialog_t dialog);
int RunTransferDialog(const UnitConnection_t& unit, const Candidates_t& candidates, const TransferOptions_t& options);

// The unit of the command line's mode: exactly one serial unit; exactly one
// USB unit, else the first mass-storage unit (whose drive becomes the
// transfer's drive path). Nothing when the mode has no such unit.
std::optional<UnitConnection_t> FindAutomaticUnit(CommandLineInfo_t::AutoRunMode_t mode,
                                                  glo::Optional_t<std::string>& drivePath);

// Without a mode, or without its unit, false; otherwise runs the transfer
// dialog once and answers true.
bool RunAutomaticTransfer(const CommandLineInfo_t& commandLine, const Candidates_t& candidates);

}  // namespace app
