// The English templates 11100 to 11103 of resources/dialogs, put into a
// language pack: each dialog built from its template has the size and the
// controls of the layout the code builds.

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "ART_RoutableProduct.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_Dialog.h"
#include "artw/ART_AvoidanceProperties.h"
#include "artw/ART_AvoidancesDialog.h"
#include "artw/ART_DrivingSpeedsDialog.h"
#include "artw/ART_PreferencesPage.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Builds each window twice, first from the layout in code and then with a language pack installed
// that holds its template, and compares the two measurements. The template text is read from the
// source tree and zipped into a temporary pack. The installed pack is state shared by the whole
// program, so a scope object puts it in place and takes it out again, and the order of the two
// builds matters.
std::string RoutingTemplate(unsigned id) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/" + std::to_string(id) + ".xrc", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's own strings and a pack holding the one template.
class RoutingPackScope_t {
 public:
  explicit RoutingPackScope_t(unsigned id) {
    const auto folder = vdtest::MakeTempDir("routing-pack");
    const wintest::ZipEntries_t entries{
        {"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
        {"strings.txt", "11169\tPedestrian\n"},
        {"dialogs/" + std::to_string(id) + ".xrc", RoutingTemplate(id)}};
    wintest::WriteZip(folder / "p.dll", entries);
    // A pack that fails to load has to fail the test here. Otherwise the second build could use
    // the code's layout again, and the comparison would pass without having tested the template.
    EXPECT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  }
  // Removes the pack at the end of each case, so the next case's first build uses the code's
  // layout.
  ~RoutingPackScope_t() { win::SetResourceModule(nullptr); }
};

struct NoEditor_t : art::AvoidancesEditorIntf_t {
  int DoModal() override { return wxID_OK; }
  bool IsModified() const override { return false; }
  void SaveAvoidances() override {}
};

struct Built_t {
  wxSize size;
  std::vector<bool> present;
};

// Takes the client area, which leaves out the window frame, and one flag for each id in the given
// order. FindWindow searches nested children too, so a control inside a panel counts.
Built_t Measure(wxWindow& window, const std::vector<int>& controls) {
  Built_t built{window.GetClientSize(), {}};
  for (const int id : controls) built.present.push_back(window.FindWindow(id) != nullptr);
  return built;
}

TEST(RoutingTemplates, TheEnglishTemplatesGiveTheSizesAndControlsTheCodeBuilds) {
  // Called for its effect on the product directory, which must hold the product before the
  // avoidances dialog is built; the returned product is not needed.
  arttest::UseRoutableProduct();
  vdb::RoutePreferences_t preferences;
  art::AvoidancesDatabase_t database(vdb::Name_t(L"AV"), 10);
  struct Case_t {
    unsigned id;
    std::vector<int> controls;
    std::function<Built_t(const std::vector<int>&)> build;
  };
  const std::vector<Case_t> cases{
      {11101, {11125, wxID_OK, wxID_CANCEL},
       [&](const std::vector<int>& c) {
         // The database holds no avoidance called Lake. The dialog is only built and measured, not
         // run.
         art::AreaAvoidanceProperties_t dialog(database, L"Lake");
         return Measure(dialog, c);
       }},
      {11102, {11144, 11145, 11146, 11147, 11148, 11149, 11150, 11151, 11152, 11153, 11154, 11155, wxID_OK},
       [&](const std::vector<int>& c) {
         art::DrivingSpeedsDialog_t dialog(preferences);
         return Measure(dialog, c);
       }},
      {11103, {11127, 11128, 11130, 11156, 11131, 11141, 11143, 11142, 11133, 11184, 11185, 11134, 11129, 11139, 11140,
               11132, 11135, 11137, 11136, 11138},
       [&](const std::vector<int>& c) {
         wxDialog host(nullptr, wxID_ANY, "Preferences");
         // The host owns the page and deletes it when it goes out of scope, so the page is
         // measured before this function returns.
         auto* page = new art::PreferencesPage_t(&host, preferences, [] { return std::make_unique<NoEditor_t>(); }, true);
         return Measure(*page, c);
       }},
      {11100, {11122, 11123, 11124, 11115, wxID_OK},
       [&](const std::vector<int>& c) {
         art::AvoidancesDialog_t dialog(nullptr, preferences);
         return Measure(dialog, c);
       }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.id);
    // Must come before the pack is installed, as it supplies the reference from the code's layout.
    const Built_t code = c.build(c.controls);
    // Needed besides the comparison below: a control missing from both layouts would give equal
    // lists and go unnoticed.
    EXPECT_EQ(code.present, std::vector<bool>(c.controls.size(), true));
    RoutingPackScope_t pack(c.id);
    const Built_t packed = c.build(c.controls);
    EXPECT_EQ(packed.size, code.size);
    EXPECT_EQ(packed.present, code.present);
  }
}

}  // namespace
