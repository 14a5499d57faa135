#pragma once
// Command ids of the menus, accelerators and tool bars. The program names
// commands by their numbers (the ones its menus, strings and settings use);
// the window system takes command ids below 0x7FFF only, so the numbers from
// 0x7FFF up go through one table to ids of their own. The run-time menu
// blocks count down from 0x6FFF; the table's ids stay below them.

namespace vd {

namespace cmd {
// File
inline constexpr unsigned kFileNew = 57600;
inline constexpr unsigned kFileOpen = 57601;
inline constexpr unsigned kFileSave = 57603;
inline constexpr unsigned kFileSaveAs = 57604;
inline constexpr unsigned kFilePrintSetup = 57606;
inline constexpr unsigned kFilePrint = 57607;
inline constexpr unsigned kFilePrintDirect = 57608;
inline constexpr unsigned kFilePrintPreview = 57609;
// The recent-file entries: kFileMru1 to kFileMru1 + 15.
inline constexpr unsigned kFileMru1 = 57616;
inline constexpr unsigned kRecentFileSlots = 16;
// Edit
inline constexpr unsigned kEditCut = 57635;
inline constexpr unsigned kEditCopy = 57634;
inline constexpr unsigned kEditPaste = 57637;
inline constexpr unsigned kEditUndo = 57643;
inline constexpr unsigned kEditRedo = 57644;
inline constexpr unsigned kEditDelete = 9190;
inline constexpr unsigned kEditSelectAll = 9196;
inline constexpr unsigned kEditProperties = 9200;
// View
inline constexpr unsigned kViewInGoogleEarth = 32907;
inline constexpr unsigned kShowMiniMap = 32910;
// Application
inline constexpr unsigned kAppAbout = 57664;
inline constexpr unsigned kAppExit = 57665;
inline constexpr unsigned kHelpIndex = 57666;
inline constexpr unsigned kHelpFinder = 57668;
inline constexpr unsigned kHelp = 57670;
// The application's own commands
inline constexpr unsigned kGoToPosition = 8706;
inline constexpr unsigned kPreferences = 9189;
inline constexpr unsigned kBasicMapOnly = 9199;
inline constexpr unsigned kSetPcClock = 9211;
inline constexpr unsigned kShowCrosshair = 9233;
inline constexpr unsigned kRenameGps = 9244;
inline constexpr unsigned kCheckForUpdates = 9818;
inline constexpr unsigned kGetUnitId = 32838;
inline constexpr unsigned kEraseStorageCard = 32886;
inline constexpr unsigned kShowStatusBar = 32891;
inline constexpr unsigned kSendToDevice = 32896;
inline constexpr unsigned kReceiveFromDevice = 32897;
inline constexpr unsigned kCelestialInformation = 32901;
inline constexpr unsigned kShowUserDataTabs = 32902;
inline constexpr unsigned kProjectionAngle = 32912;
}  // namespace cmd

// The window-system id of a command: numbers below 0x7FFF stand as they are;
// the others come from the table (an unknown one is glo::Assert_t).
int ToWindowId(unsigned command);
// The command of a window-system id; ids of the table map back, others stand
// as they are.
unsigned FromWindowId(int id);

// The table's ids lie in [kFirstMappedId, kFirstMappedId + count).
inline constexpr int kFirstMappedId = 0x6000;

}  // namespace vd
