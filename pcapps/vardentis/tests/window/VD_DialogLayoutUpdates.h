// The layout check's runs of Help, Check for Software Updates against a
// loopback server that offers a newer build. The machine settings that
// name the server are read once a process, so such a run goes in a child
// whose fresh machine store names it.

#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <chrono>
#include <string>

#include "VD_DialogLayoutTable.h"
#include "UPD_TestSupport.h"
#include "glo/GLO_StringConv.h"
#include "support/RealInput.h"
#include "support/TestHttpServer.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_AppMetaData.h"

namespace dialoglayout {

// One case of the layout check run in the child, set up and torn down as
// the tables' fixture does it.
class UpdatesRun_t : public DialogLayout {
 public:
  void TestBody() override {}
  void Run(const Case_t& c, const char* dialogClass) {
    SetUpTestSuite();
    SetUp();
    EXPECT_EQ(RunCase(c), dialogClass) << c.name << ": another dialog opened";
    TearDown();
  }
};

// The check's own transfer dialog, left to end by itself.
inline void UntilItEnds(wxDialog& dialog) {
  if (dynamic_cast<upd::SoftwareUpdatesDialog_t*>(&dialog) != nullptr) return;
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        return !dialog.IsModal();
      },
      20000);
  EXPECT_FALSE(dialog.IsModal()) << "the update check did not end";
}

// The server's offer of the next major build, answered after the delay,
// its installer served as the reply given (of the length offered, 1024
// bytes).
inline void OfferNewerBuild(vdtest::TestHttpServer_t& server, const vdtest::TestHttpServer_t::Reply_t& installer,
                            std::chrono::milliseconds delay = {}) {
  const std::string partNumber = glo::ToUtf8(win::GetAppMetaData().GetPartNumber());
  server.Serve("/setup.exe", installer);
  const auto& v = win::GetAppMetaData().GetVersion();
  const std::string update = "<Update>" + updtest::VersionXml(std::to_string(v.major + 1) + ".0.0.0", "Release") +
                             "<ChangeDescriptionFile>Better maps for the lakes</ChangeDescriptionFile><UpdateFile>"
                             "<Location>" + server.Url("/setup.exe") + "</Location><Size>1024</Size></UpdateFile></Update>";
  server.Serve("/support/PCSoftwareUpdate.jsp",
               vdtest::TestHttpServer_t::Reply_t::Late(updtest::Responses(updtest::ResponseXml(partNumber, update)), delay));
}

}  // namespace dialoglayout
