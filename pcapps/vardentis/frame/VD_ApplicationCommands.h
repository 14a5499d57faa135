#pragma once
// The application's own menu commands in the running program: their
// handlers and menu-entry states on the main frame, the Ctrl+Alt+A
// accelerator of the projection angle, and the windows and dialogs that the
// commands' logic (VD_AppCommands.h) asks for.

#include <memory>

#include "VD_AppCommands.h"

class wxHtmlHelpController;
class wxUpdateUIEvent;

namespace vd {

class MainFrame_t;

class ApplicationCommands_t : public AppCommandHostIntf_t {
 public:
  // Binds the handlers on the frame, whose menus hold the entries.
  explicit ApplicationCommands_t(MainFrame_t& frame);
  ~ApplicationCommands_t() override;
  ApplicationCommands_t(const ApplicationCommands_t&) = delete;
  ApplicationCommands_t& operator=(const ApplicationCommands_t&) = delete;

  // The help window, once a Help command has opened it.
  wxHtmlHelpController* GetHelpController() const { return m_help.get(); }

  int ShowMessage(const std::wstring& text, unsigned style) override;
  geo::Position_t GetMapCenter() override;
  void CenterMapOn(const geo::Position_t& position) override;
  const tdb::Product_t& GetMapProduct() override;
  bool RunGoToDialog(geo::Position_t& position) override;
  void RunCelestialInfoDialog(const geo::Position_t& position, const glo::Time_t& time) override;
  void RunProjectionAngleDialog(const tdb::Product_t& product) override;
  void RunAboutBox() override;
  void RunProductSlideShow() override;
  void RunDeviceUtility(unsigned command, int capabilityKind) override;
  void RunEraseCardDialog() override;
  void RunSendDialog(vdb::Database_t& database, const std::set<int>& kinds) override;
  int RunTransferMethodPrompt() override;
  ReceiveResult_t RunReceiveDialog() override;
  UpdateCheck_t CheckForUpdates() override;
  void CloseMainWindow() override;

 private:
  void Bind(unsigned command, void (ApplicationCommands_t::*handler)());
  void BindState(unsigned command, void (ApplicationCommands_t::*update)(wxUpdateUIEvent&));

  void OnGoToPosition();
  void OnAbout();
  void OnPreferences();
  void OnPrintSetup();
  void OnHelp();
  void OnHelpIndex();
  void OnCheckForUpdates();
  void OnRenameGps();
  void OnGetUnitId();
  void OnSetPcClock();
  void OnEraseStorageCard();
  void OnBasicMapOnly();
  void OnCrosshair();
  void OnStatusBar();
  void OnUserDataTabs();
  void OnSendToDevice();
  void OnReceiveFromDevice();
  void OnCelestialInformation();
  void OnProjectionAngle();

  void UpdateBasicMapOnly(wxUpdateUIEvent& event);
  void UpdateCrosshair(wxUpdateUIEvent& event);
  void UpdateStatusBar(wxUpdateUIEvent& event);
  void UpdateUserDataTabs(wxUpdateUIEvent& event);
  void UpdatePrinting(wxUpdateUIEvent& event);

  // The help book, loaded on the first Help command; null when it cannot be
  // (the failure has been shown).
  wxHtmlHelpController* Help();

  MainFrame_t& m_frame;
  std::unique_ptr<wxHtmlHelpController> m_help;
};

}  // namespace vd
