// The program: the window system, then the application object's start-up,
// main loop and shutdown.

#include <string>
#include <vector>

#include "frame/VD_Application.h"
#include "afx/AFX_WindowSystem.h"
#include "glo/GLO_StringConv.h"
#include "vdres/CustomResources_app.h"
#include "win/WIN_Diagnostics.h"

namespace {

// Arguments are bytes; names that are not UTF-8 keep their bytes as
// characters 0x80-0xFF rather than stopping start-up.
std::wstring Argument(const char* text) {
  const std::string bytes(text);
  try {
    return glo::FromUtf8(bytes);
  } catch (...) {
    std::wstring wide;
    for (unsigned char c : bytes) wide += static_cast<wchar_t>(c);
    return wide;
  }
}

}  // namespace

int main(int argc, char** argv) {
  win::InstallDiagnostics();
  vdres::RegisterCustomResources_app();

  static vd::Application_t application;

  if (!afx::StartProgramWindowSystem(argc, argv, "Vardentis")) return 1;

  std::vector<std::wstring> params;
  for (int i = 1; i < argc; ++i) params.push_back(Argument(argv[i]));

  int code;
  if (!application.InitInstance(params)) {
    code = application.ExitInstance();
  } else {
    code = application.Run();
    // After a failure in the loop the program ends without ExitInstance.
    if (!application.HasFailed()) code = application.ExitInstance();
  }
  if (application.HasFailed() && code == 0) code = 1;

  afx::StopProgramWindowSystem();
  return code;
}
