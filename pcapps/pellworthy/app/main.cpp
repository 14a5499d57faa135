// The updater Pellworthy: its build named first, then the window system,
// then the application object's run, whose result is the exit code.

#include <string>
#include <vector>

#include "PWY_Application.h"
#include "PWY_AutomaticTransfer.h"
#include "PWY_BuildInfo.h"
#include "PWY_XferDialog.h"
#include "afx/AFX_WindowSystem.h"
#include "win/WIN_AppMetaData.h"

int main(int argc, char** argv) {
  win::UseProgramBuild(vdres::kPellworthyBuild);

  if (!afx::StartProgramWindowSystem(argc, argv, "Pellworthy")) return 1;

  // The window system has taken out the arguments it knows; the rest are
  // the updater's, as the bytes they are.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The unit transfers run under the program's own transfer dialog.
  app::SetTransferDialog(&app::RunXferDialog);
  int code = 1;
  {
    app::Application_t application;
    code = application.Run(arguments);
  }
  afx::StopProgramWindowSystem();
  return code;
}
