/*
 * Shows the error dialog modally in its copy and send forms and compares its texts, button labels,
 * visible boxes and clipboard output with what each build and server state calls for. Each modal
 * test hands WhenModalDialogShows a callback before DoModal; the callback reads or clicks the
 * controls and must end with OK, since DoModal blocks until the dialog closes. What the callback
 * sees is copied into locals that outlive the dialog and is mostly checked afterwards. The server
 * check, report server and resource module are process-wide, so tests that replace them put them
 * back.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_Dialog.h"
#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_LogFile.h"
#include "errlog/ERR_Reporters.h"
#include "errlog/ERR_Upload.h"
#include "errw/ERRW_ErrorDialog.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_ResourceModule.h"

namespace {

namespace fs = std::filesystem;
using ReportServer_t = vdtest::TestHttpServer_t;
using ReportReply_t = ReportServer_t::Reply_t;

// Only the build type varies between tests. The numbers 6, 16, 3 and 1234 come back in the
// bare-failure text as 6.16.3.1234, so a change here must be matched there.
vdres::BuildInfo_t Build(const char* type) {
  return vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, "006-A0123-00", "beta@korvex.example", "",
                            type, "", "1234", "Oct 14 2010", "08:33:45", "tester", "korvex-build", ""};
}

// Expected texts are read through the resource lookup by number, so most checks follow the string
// table instead of repeating its wording.
std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The server check a test wants, for as long as it lives.
class Reachable_t {
 public:
  // The answer is captured by value, so the installed function doesn't depend on the constructor's
  // argument. Tests create this object before the dialog, so the answer is in place for whichever
  // step of the dialog asks for it.
  explicit Reachable_t(bool reachable) : m_old(err::SetServerReachableFunction([reachable] { return reachable; })) {}
  ~Reachable_t() { err::SetServerReachableFunction(m_old); }

 private:
  err::ServerReachableFunction_t m_old;
};

// A copy by value of the dialog's state, so that it can still be checked after DoModal has
// returned.
struct Shown_t {
  std::wstring message, information, sendOrCopy, ok;
  bool emailShown = false, descriptionShown = false, copyMode = false;
  int informationBottom = 0, descriptionBottom = 0;
};

// The cast is unchecked: the dialog passed in must be an OldErrDlg_t, because IsCopyMode is called
// on it.
Shown_t Read(wxDialog& d) {
  Shown_t s;
  auto& dialog = static_cast<err::OldErrDlg_t&>(d);
  s.message = static_cast<wxStaticText*>(afx::GetDlgItem(&d, err::kIdcErrorMessage))->GetLabelText().ToStdWstring();
  auto* information = static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcErrorInformation));
  s.information = information->GetValue().ToStdWstring();
  s.sendOrCopy = afx::GetDlgItem(&d, err::kIdcSendOrCopy)->GetLabel().ToStdWstring();
  s.ok = afx::GetDlgItem(&d, err::kIdcErrorOk)->GetLabel().ToStdWstring();
  // True only when both the box and its label are shown. A false value therefore means at least
  // one of them is hidden, not necessarily both.
  s.emailShown = afx::GetDlgItem(&d, err::kIdcEmail)->IsShown() && afx::GetDlgItem(&d, err::kIdcEmailLabel)->IsShown();
  s.descriptionShown = afx::GetDlgItem(&d, err::kIdcDescription)->IsShown() &&
                       afx::GetDlgItem(&d, err::kIdcDescriptionLabel)->IsShown();
  s.copyMode = dialog.IsCopyMode();
  s.informationBottom = information->GetRect().GetBottom();
  s.descriptionBottom = afx::GetDlgItem(&d, err::kIdcDescription)->GetRect().GetBottom();
  return s;
}

// Returns the clipboard block byte for byte, terminator included, or an empty string when the
// format is absent. Building the string from iterators keeps embedded zero bytes, which UTF-16
// text has in every ASCII character.
std::string ClipboardText(unsigned format) {
  afx::IClipboard_t clipboard;
  const auto block = clipboard.GetData(format);
  if (!block.IsSet()) return {};
  return std::string(block.Get().begin(), block.Get().end());
}

struct ErrorDialog : ::testing::Test {
  const win::AppMetaData_t release{Build("Release")};
  const win::AppMetaData_t beta{Build("Beta")};
  // Each call makes a new record, always with the release metadata. In the beta test the
  // difference comes only from the metadata given to the dialog.
  err::ClientError_t Record() const { return err::ClientError_t(release, "map.cpp", 42, L"the map broke", "", {}); }
};

TEST_F(ErrorDialog, AnUnreachableServerInAReleaseBuildOffersOnlyTheCopy) {
  Reachable_t unreachable(false);
  // One record for the dialog and the expectation: its time is part of the summary.
  const err::ClientError_t record = Record();
  err::OldErrDlg_t dialog(record, "<log/>", nullptr, &release);
  Shown_t shown;
  // The callback holds references to locals of the test, which is sound because it runs inside
  // DoModal while they are alive.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    shown = Read(d);
    vdwx::ClickButton(d, err::kIdcErrorOk);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_OK);
  EXPECT_EQ(shown.message, Text(5622) + Text(5606));
  // Searching backwards from position 0 can only match at the start, so this checks the prefix and
  // not just that the heading occurs somewhere.
  EXPECT_EQ(shown.information.rfind(L"Error Information:\n", 0), 0u);
  EXPECT_NE(shown.information.find(record.GetSummaryText()), std::wstring::npos);
  EXPECT_EQ(shown.sendOrCopy, L"Copy log file to the clipboard");
  EXPECT_EQ(shown.ok, L"OK");
  EXPECT_FALSE(shown.emailShown);
  EXPECT_FALSE(shown.descriptionShown);
  EXPECT_TRUE(shown.copyMode);
  // The information box takes the room of the hidden boxes.
  EXPECT_EQ(shown.informationBottom, shown.descriptionBottom);
  EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Vardentis");
}

TEST_F(ErrorDialog, ABetaBuildNamesItsBetaAddress) {
  Reachable_t unreachable(false);
  err::OldErrDlg_t dialog(Record(), "<log/>", nullptr, &beta);
  Shown_t shown;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    shown = Read(d);
    vdwx::ClickButton(d, err::kIdcErrorOk);
  });
  dialog.DoModal();
  // String 5611 takes the address as its argument. The next check spells out part of the result,
  // so it would also notice an address that was never filled in.
  EXPECT_EQ(shown.message, Text(5622) + win::ResourceString_t(5611, __FILE__, __LINE__).Format(L"beta@korvex.example", __FILE__, __LINE__));
  EXPECT_NE(shown.message.find(L"beta testing team at beta@korvex.example."), std::wstring::npos);
}

TEST_F(ErrorDialog, CopyPutsTheLogTextOrInTheBareFormTheReportText) {
  Reachable_t unreachable(false);
  {
    err::OldErrDlg_t dialog(Record(), "<ErrorReport>log</ErrorReport>", nullptr, &release);
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      vdwx::ClickButton(d, err::kIdcSendOrCopy);
      EXPECT_TRUE(d.IsModal());  // the dialog stays open
      vdwx::ClickButton(d, err::kIdcErrorOk);
    });
    dialog.DoModal();
    // The text block carries its terminating zero: 30 characters of log make 31 bytes, hence the
    // appended '\0'.
    EXPECT_EQ(ClipboardText(afx::kCfText), std::string("<ErrorReport>log</ErrorReport>") + '\0');
  }
  // This form is given no log text, so the copy has to fall back on the report text, which is read
  // back here in the Unicode format.
  err::OldErrDlg_t bare("libs/map/MAP_Display.cpp", 77, L"no record", "sub 7", nullptr, &release);
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    vdwx::ClickButton(d, err::kIdcSendOrCopy);
    vdwx::ClickButton(d, err::kIdcErrorOk);
  });
  bare.DoModal();
  // The block holds two bytes per unit, low byte first: 0x41 0x00 becomes 0x0041. The casts to
  // unsigned char keep bytes from 0x80 up from being sign-extended into the other half.
  const std::string unicode = ClipboardText(afx::kCfUnicodeText);
  std::u16string utf16(unicode.size() / 2, u'\0');
  for (std::size_t i = 0; i < utf16.size(); ++i)
    utf16[i] = char16_t(static_cast<unsigned char>(unicode[2 * i]) | static_cast<unsigned char>(unicode[2 * i + 1]) << 8);
  while (!utf16.empty() && utf16.back() == u'\0') utf16.pop_back();
  // Each UTF-16 unit is widened by itself, so the comparison holds for text without surrogate
  // pairs, as a pair would become two wide characters here.
  EXPECT_EQ(std::wstring(utf16.begin(), utf16.end()), bare.GetReportText());
}

TEST_F(ErrorDialog, TheBareFailureTextDescribesProgramComputerSourceAndBuild) {
  const win::AppMetaData_t internal{Build("Internal")};
  const std::wstring text = err::OldErrDlg_t::BuildFailureText(internal, "libs/map/MAP_Display.cpp", 77, L"no record", "sub 7");
  // The text is matched in fragments because the time, system, processor and memory between them
  // differ from run to run. The source loses its folders and is put in capitals:
  // libs/map/MAP_Display.cpp at 77 gives MAP_DISPLAY.CPP-77.
  for (const wchar_t* part : {L"\nApp: Vardentis\nAt: ", L" (UTC)\nOS: ", L"\nProcessor: ", L", RAM: ",
                              L"\nMAP_DISPLAY.CPP-77-6.16.3.1234\nLanguage ID: 1033\nPart Number: 006-A0123-00\nBuild Type: Internal\nOct 14 2010 08:33:45(tester)",
                              L"\nExtra: no record\nSub ID: sub 7"}) {
    EXPECT_NE(text.find(part), std::wstring::npos) << glo::ToUtf8(part) << "\n" << glo::ToUtf8(text);
  }
  // An empty message and detail leave out their whole lines, label included. The release build
  // also omits the build time that the internal build shows.
  const std::wstring plain = err::OldErrDlg_t::BuildFailureText(release, "a.cpp", 1, L"", "");
  EXPECT_EQ(plain.find(L"Extra"), std::wstring::npos);
  EXPECT_EQ(plain.find(L"Sub ID"), std::wstring::npos);
  EXPECT_EQ(plain.find(L"08:33:45"), std::wstring::npos);
}

TEST_F(ErrorDialog, AReachableServerOffersTheSendAndAFailedSendReturnsToCopyMode) {
  Reachable_t reachable(true);
  // No log at all: the send fails before anything is posted.
  const ReportServer_t::Mode_t mode = ReportServer_t::Mode_t::kHttp;
  ReportServer_t server(mode);
  err::ErrorReportServer_t target;
  target.url = glo::FromUtf8(server.Url("/emailDispatch/servlet/EmailDispatch"));
  target.port = static_cast<std::uint16_t>(server.Port());
  // The report target is pointed at the local test server before the dialog is made, and the
  // previous target is kept for restoring once the dialog has closed.
  const err::ErrorReportServer_t old = err::SetErrorReportServer(target);
  err::OldErrDlg_t dialog(Record(), "<log/>", nullptr, &release);
  Shown_t before, after;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    before = Read(d);
    static_cast<wxTextCtrl*>(afx::GetDlgItem(&d, err::kIdcEmail))->SetValue("user@example.org");
    // The same button sends first and copies later. The state is read again right after the click
    // with no wait, so the failed send must have switched the dialog by then.
    vdwx::ClickButton(d, err::kIdcSendOrCopy);
    after = Read(d);
    vdwx::ClickButton(d, err::kIdcErrorOk);
  });
  dialog.DoModal();
  err::SetErrorReportServer(old);
  EXPECT_EQ(before.message, Text(5622) + Text(5615));
  EXPECT_EQ(before.sendOrCopy, L"Send Error Report");
  EXPECT_EQ(before.ok, L"No, thanks");
  EXPECT_TRUE(before.emailShown);
  EXPECT_TRUE(before.descriptionShown);
  EXPECT_FALSE(before.copyMode);
  EXPECT_EQ(after.message, Text(5621) + Text(5606));
  EXPECT_TRUE(after.copyMode);
  EXPECT_FALSE(after.emailShown);
  EXPECT_FALSE(after.descriptionShown);
  EXPECT_EQ(after.sendOrCopy, L"Copy log file to the clipboard");
}

TEST_F(ErrorDialog, AClickIntoTheInformationMovesTheFocusToOk) {
  Reachable_t unreachable(false);
  err::OldErrDlg_t dialog(Record(), "<log/>", nullptr, &release);
  bool okHasFocus = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    wxWindow* ok = afx::GetDlgItem(&d, err::kIdcErrorOk);
    wxWindow* information = afx::GetDlgItem(&d, err::kIdcErrorInformation);
    // The focus event is made by hand and given straight to the control's handler, so the test
    // needs no real mouse click.
    wxFocusEvent focus(wxEVT_SET_FOCUS, information->GetId());
    focus.SetEventObject(information);
    information->GetEventHandler()->ProcessEvent(focus);
    // The focus may move only after further events, so the loop dispatches until OK has it, but no
    // more than 50 times, so that a focus that never moves ends in a failed check.
    for (int i = 0; i < 50 && wxWindow::FindFocus() != ok; ++i) wxEventLoopBase::GetActive()->Dispatch();
    okHasFocus = wxWindow::FindFocus() == ok;
    vdwx::ClickButton(d, err::kIdcErrorOk);
  });
  dialog.DoModal();
  EXPECT_TRUE(okHasFocus);
}

// Returns the file's bytes unchanged; a file that can't be opened gives an empty string.
std::string ReadTemplate(unsigned id) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/" + std::to_string(id) + ".xrc", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ErrorDialog, TheTemplateCarriesTheControlsAndSizeTheCodeBuilds) {
  Reachable_t unreachable(false);
  wxSize built;
  {
    // The size is measured before the language pack is installed, so it is that of the dialog the
    // code builds itself.
    err::OldErrDlg_t dialog(Record(), "", nullptr, &release);
    built = dialog.GetClientSize();
  }
  // The dialog's strings from the English table, one of them translated.
  std::string strings = "5620\tLogdatei kopieren\n";
  {
    std::ifstream table(vdtest::SourcePath("resources/strings/en.txt").string());
    for (std::string line; std::getline(table, line);)
      for (const char* id : {"5606\t", "5608\t", "5611\t", "5615\t", "5618\t", "5619\t", "5621\t", "5622\t", "9415\t"})
        if (line.rfind(id, 0) == 0) strings += line + "\n";
  }
  const auto folder = vdtest::MakeTempDir("pack");
  // The pack supplies the template and all the strings the dialog uses. Only 5620 is translated,
  // so seeing that label on the button later proves the pack was really in use.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", strings},
                     {"dialogs/5609.xrc", ReadTemplate(5609)}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    err::OldErrDlg_t dialog(Record(), "", nullptr, &release);
    EXPECT_EQ(dialog.GetClientSize(), built);
    Shown_t shown;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      shown = Read(d);
      vdwx::ClickButton(d, err::kIdcErrorOk);
    });
    dialog.DoModal();
    EXPECT_EQ(shown.sendOrCopy, L"Logdatei kopieren");
  }
  // The module is reset only after the inner block has destroyed the dialog that used it.
  win::SetResourceModule(nullptr);
}

}  // namespace
