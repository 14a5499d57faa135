/*
 * Opens the property dialogs of map features on maps, texts and tide stations that the tests fill,
 * then reads the controls back. Some tests build a dialog directly and call InitDialog. Those on
 * the PropertiesDisplay fixture go through the display, whose RunDialog is overridden to
 * initialise a dialog and hand it to the test's inspect function instead of running it. Setting
 * shown takes the real modal path, which one test drives with real key strokes. Texts, tide
 * stations, display provider, message box function and resource module are program-wide settings,
 * so code that sets one also puts it back to null.
 */
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "map/features/MAP_FeatureProperties.h"
#include "mapprops/MAP_AfxPropertiesDisplay.h"
#include "mapprops/MAP_FeaturePropertyDialogs.h"
#include "mapprops/MAP_TextEntityEditCtrl.h"
#include "mpl/MPL_Exception.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"

namespace {

// A map whose reads the test sets.
class PropertyMap_t : public map::PropertyMapIntf_t {
 public:
  // Serves both GetLabelText and GetLabelName, so a test names a facility, a city or a road by
  // putting the name here under its number.
  std::map<std::uint32_t, std::wstring> labels;
  std::map<std::uint32_t, std::vector<map::TextEntity_t>> texts;
  std::vector<map::ExitFacility_t> facilities;
  // GetHighwayLabel returns this whatever highway it is asked for. It stays -1 until a test sets
  // it to a number it has put in labels.
  std::int32_t highwayLabel = -1;
  map::ChartInfo_t chart;

  std::wstring GetLabelText(std::uint32_t label, std::uint32_t) override { return Label(label); }
  std::wstring GetLabelName(std::uint32_t label) override { return Label(label); }
  mpl::CityInfo_t GetCityInfo(std::uint32_t) override { return {}; }
  std::wstring PostalCode(std::uint32_t) override { return {}; }
  bool GetInfoFlagBit13() override { return false; }
  std::uint16_t GetCodePage() override { return 1252; }
  map::ExtendedPointInfo_t GetExtendedPointInfo(const map::PropertyPoint_t&, std::uint32_t) override { return {}; }
  std::int32_t GetHighwayLabel(std::uint32_t) override { return highwayLabel; }
  std::vector<map::ExitFacility_t> GetExitFacilities(std::uint32_t) override { return facilities; }
  map::ChartInfo_t GetChartInfo(std::uint32_t) override { return chart; }
  // An id the test did not fill gives an empty vector, not an error; the paragraph test asks for
  // id 99 to get one.
  std::vector<map::TextEntity_t> GetTextEntities(std::uint32_t id) override {
    auto it = texts.find(id);
    return it == texts.end() ? std::vector<map::TextEntity_t>{} : it->second;
  }
  mpl::Clearance_t GetClearance(std::int32_t) override { return mpl::Clearance_t(0, 0, 0, 0, 0); }

 private:
  // Uses find because operator[] would add an entry and is not allowed on a const map. A number
  // that is not listed reads as an empty text.
  std::wstring Label(std::uint32_t label) const {
    auto it = labels.find(label);
    return it == labels.end() ? std::wstring() : it->second;
  }
};

// Property texts that list what the test gives them.
class ListedTexts_t : public map::EmptyPropertyTexts_t {
 public:
  // Goes on at the end of the caller's list, so a row the display put there earlier, such as a
  // light's Name row, stays in front.
  map::PropertyList_t rows;
  void AddLight(map::PropertyList_t& list, const map::MarineRecord_t&, map::PropertyMapIntf_t&) override {
    list.insert(list.end(), rows.begin(), rows.end());
  }
  void AddChartProperties(map::PropertyList_t& list, const map::ChartInfo_t&, map::PropertyMapIntf_t&) override {
    list.insert(list.end(), rows.begin(), rows.end());
  }
  std::vector<std::wstring> services;
  // Gives the test's services if there are some. Otherwise it makes two lines with the facility's
  // number in the first, so 42 gives "Fuel 42" and "Water" and the test can see which number the
  // display passed on.
  std::vector<std::wstring> GetFacilityServiceTexts(std::uint32_t facility) override {
    if (!services.empty()) return services;
    return {L"Fuel " + std::to_wstring(facility), L"Water"};
  }
};

// Tide stations whose validity the test sets.
class Tides_t : public map::TideStationsIntf_t {
 public:
  struct Station_t : map::TideStationIntf_t {
    bool valid;
    explicit Station_t(bool v) : valid(v) {}
    bool IsValid() const override { return valid; }
  };
  // Copied into each station as it is made, so a change counts for stations made afterwards.
  bool valid = false;
  int shown = 0;
  std::unique_ptr<map::TideStationIntf_t> MakeStation(map::PropertyMapIntf_t&, std::int32_t,
                                                      const std::wstring&) override {
    return std::make_unique<Station_t>(valid);
  }
  void ShowTideDialog(map::TideStationIntf_t&, const std::wstring&, map::PropertyMapIntf_t&) override { ++shown; }
};

// The display with its dialogs initialised but not run; the test looks at
// each as it would have opened.
class InspectedDisplay_t : public map::AfxPropertiesDisplay_t {
 public:
  // Called inside RunDialog, after InitDialog, while the dialog exists. A test copies out what it
  // wants to check, because it has no hold on the dialog once the Display call has returned.
  std::function<void(afx::NoRegDialog_t&)> inspect;
  // Counts the dialogs that were initialised but not run. With shown set, RunDialog leaves early
  // and neither this count nor inspect is used.
  int dialogs = 0;
  // Run as the program runs them, shown and modal.
  bool shown = false;

 protected:
  // Returns the Close button's id, so the caller goes on as if the user had closed the dialog at
  // once.
  int RunDialog(afx::NoRegDialog_t& dialog) override {
    if (shown) return map::AfxPropertiesDisplay_t::RunDialog(dialog);
    ++dialogs;
    dialog.InitDialog();
    if (inspect) inspect(dialog);
    return map::kIdPropertiesClose;
  }
};

std::wstring Label(wxWindow& dialog, int id) {
  return vdwx::FindControl<wxStaticText>(dialog, id).GetLabel().ToStdWstring();
}

std::vector<std::wstring> Items(wxWindow& dialog, int id) {
  std::vector<std::wstring> items;
  for (const wxString& s : vdwx::FindControl<wxListBox>(dialog, id).GetStrings()) items.push_back(s.ToStdWstring());
  return items;
}

// Reads both columns back as pairs in the order shown, so a list can be compared directly with the
// PropertyList_t it was made from.
map::PropertyList_t Rows(afx::ListCtrl_t<int>& list) {
  map::PropertyList_t rows;
  for (int r = 0; r < list.GetItemCount(); ++r) rows.emplace_back(list.GetItemText(r, 0), list.GetItemText(r, 1));
  return rows;
}

// Numbers the rows from 0, which makes each one distinct: ManyRows(2) gives "Property 0" with
// "Value 0", then "Property 1" with "Value 1". A lost, doubled or swapped row therefore fails a
// comparison.
map::PropertyList_t ManyRows(int count) {
  map::PropertyList_t rows;
  for (int i = 0; i < count; ++i) rows.emplace_back(L"Property " + std::to_wstring(i), L"Value " + std::to_wstring(i));
  return rows;
}

TEST(PropertyDialogs, ANameValueDialogWithFewRowsOpensShorterAndKeepsItsLayout) {
  map::NameValuePropertiesDialog_t dialog(ManyRows(2), nullptr);
  // Read before InitDialog, the step that shortens the dialog; afterwards the template's height
  // can no longer be measured.
  const int templateHeight = dialog.GetClientSize().GetHeight();
  EXPECT_EQ(templateHeight, dialog.ConvertDialogToPixels(wxSize(222, 188)).GetHeight());
  dialog.InitDialog();
  const wxSize opened = dialog.GetSize();
  EXPECT_LT(dialog.GetClientSize().GetHeight(), templateHeight);
  auto& list = dialog.GetList();
  // The list is high enough for its rows without scrolling, give or take one pixel.
  EXPECT_GE(list.GetClientSize().GetHeight(), dialog.GetApproximateViewHeight() - 1);
  // The Close button sits at its bottom gap below the list, centred.
  const wxRect close = dialog.FindWindow(map::kIdPropertiesClose)->GetRect();
  // GetBottom is the last pixel inside a wxRect, hence the extra 1. With a client height of 200
  // and a button from 170 to 189 the gap is 10, and the list has to end at pixel 159.
  const int gap = dialog.GetClientSize().GetHeight() - close.GetBottom() - 1;
  EXPECT_EQ(close.GetTop() - gap, list.GetRect().GetBottom() + 1);
  EXPECT_NEAR(close.GetLeft() + close.GetWidth() / 2, dialog.GetClientSize().GetWidth() / 2, 1);
  // It never becomes smaller than it opened.
  EXPECT_EQ(dialog.GetMinSize(), opened);
  // Asks for half the size on purpose; the minimum set while opening has to hold it back in both
  // directions.
  dialog.SetSize(opened.GetWidth() / 2, opened.GetHeight() / 2);
  EXPECT_GE(dialog.GetSize().GetWidth(), opened.GetWidth());
  EXPECT_GE(dialog.GetSize().GetHeight(), opened.GetHeight());
  EXPECT_EQ(Rows(list), ManyRows(2));
  EXPECT_EQ(list.GetListColumnCount(), 2);
}

// Sixty rows do not fit, so there is nothing to shorten: the template's size stays and also
// becomes the minimum. The last check makes sure that the rows really are higher than the list,
// without which the test would prove nothing.
TEST(PropertyDialogs, ANameValueDialogWithManyRowsKeepsTheTemplateHeight) {
  map::NameValuePropertiesDialog_t dialog(ManyRows(60), nullptr);
  const wxSize before = dialog.GetSize();
  dialog.InitDialog();
  EXPECT_EQ(dialog.GetSize(), before);
  EXPECT_EQ(dialog.GetMinSize(), before);
  EXPECT_GT(dialog.GetApproximateViewHeight(), dialog.GetList().GetClientSize().GetHeight());
}

TEST(PropertyDialogs, TheValueColumnFillsTheRestOfTheList) {
  for (int extra : {0, 150, 400}) {
    map::NameValuePropertiesDialog_t dialog(ManyRows(5), nullptr);
    dialog.InitDialog();
    const wxSize opened = dialog.GetSize();
    dialog.SetSize(opened.GetWidth() + extra, opened.GetHeight() + extra);
    // Delivers the size event at once, so the columns are laid out before they are measured; no
    // event loop runs here to do it.
    dialog.SendSizeEvent();
    auto& list = dialog.GetList();
    // The sum must match exactly: less would leave a strip beside the value column, more would
    // need sideways scrolling.
    EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1), list.GetClientSize().GetWidth()) << extra;
    EXPECT_GE(list.GetColumnWidth(1), list.MeasureHeadingWidth(1));
    // The list keeps its left margin on the right.
    const int right = dialog.GetClientSize().GetWidth() - list.GetRect().GetRight() - 1;
    EXPECT_EQ(right, list.GetRect().GetLeft()) << extra;
  }
}

TEST(PropertyDialogs, TheExitDialogShowsTheSelectedFacility) {
  // The variable hides the namespace of the same name, but a name in front of :: is looked up
  // among namespaces and types only, so map:: below still means the namespace.
  PropertyMap_t map;
  map.labels = {{1, L"Truck Stop"}, {2, L"Diner"}, {3, L"Gas"}};
  // The fields are the name's label, the direction, the type and the amenity bits, where bit 0
  // stands for the first amenity. 0x0A has bits 1 and 3 set, which gives Convenience Store and Car
  // Wash.
  const std::vector<map::ExitFacility_t> facilities = {
      {1, 2, 0, 0x7F},  // all seven amenities, "East of", type 0
      {2, 6, 13, 0x0A},
      {3, 7, 14, 0x00},  // unknown direction and type: empty texts
  };
  map::ExitPropertiesDialog_t dialog(L"I-80 Exit 12", L"Junction", true, facilities, &map, nullptr);
  dialog.InitDialog();
  EXPECT_EQ(Label(dialog, map::kIdExitTitle), L"I-80 Exit 12");
  EXPECT_EQ(Label(dialog, map::kIdExitDescription), L"Junction");
  EXPECT_EQ(Label(dialog, map::kIdExitParking), L"Yes");
  EXPECT_EQ(Items(dialog, map::kIdExitFacilities), (std::vector<std::wstring>{L"Truck Stop", L"Diner", L"Gas"}));
  EXPECT_EQ(vdwx::FindControl<wxListBox>(dialog, map::kIdExitFacilities).GetSelection(), 0);

  struct Case_t {
    int select;
    std::vector<std::wstring> amenities;
    std::wstring type, direction;
  };
  // The first facility comes back after one with no amenities and empty texts, so a list that is
  // added to instead of refilled, or a text that is not written again, shows up as a difference.
  const Case_t cases[] = {
      {0,
       {L"Truck/RV Parking", L"Convenience Store", L"Diesel Fuel", L"Car Wash", L"Liquid Propane", L"Truck Scales",
        L"Open 24 Hours"},
       L"24-hour Diesel Fuel With Restaurant",
       L"East of I-80 Exit 12"},
      {1, {L"Convenience Store", L"Car Wash"}, L"Fast Food", L"Both Side of I-80 Exit 12"},
      {2, {}, L"", L""},
      {0, {L"Truck/RV Parking", L"Convenience Store", L"Diesel Fuel", L"Car Wash", L"Liquid Propane", L"Truck Scales",
           L"Open 24 Hours"},
       L"24-hour Diesel Fuel With Restaurant", L"East of I-80 Exit 12"},
  };
  for (const Case_t& c : cases) {
    // Setting the selection from code sends no event in wxWidgets, so the handler has to be called
    // by hand.
    vdwx::FindControl<wxListBox>(dialog, map::kIdExitFacilities).SetSelection(c.select);
    dialog.OnFacilitySelected();
    EXPECT_EQ(Items(dialog, map::kIdExitAmenities), c.amenities) << c.select;
    EXPECT_EQ(Label(dialog, map::kIdExitType), c.type) << c.select;
    EXPECT_EQ(Label(dialog, map::kIdExitDirection), c.direction) << c.select;
  }
  EXPECT_EQ(vdwx::FindControl<wxListBox>(dialog, map::kIdExitFacilities).GetBackgroundColour(), *wxWHITE);
}

// With an empty facility list there is nothing to select, and the amenities, type and direction
// must stay empty. The direction in particular must not show the exit's title on its own.
TEST(PropertyDialogs, AnExitWithoutFacilitiesOrParking) {
  PropertyMap_t map;
  map::ExitPropertiesDialog_t dialog(L"Exit 3", L"", false, {}, &map, nullptr);
  dialog.InitDialog();
  EXPECT_EQ(Label(dialog, map::kIdExitParking), L"No");
  EXPECT_TRUE(Items(dialog, map::kIdExitFacilities).empty());
  EXPECT_TRUE(Items(dialog, map::kIdExitAmenities).empty());
  EXPECT_EQ(Label(dialog, map::kIdExitType), L"");
  EXPECT_EQ(Label(dialog, map::kIdExitDirection), L"");
}

TEST(PropertyDialogs, TheParagraphDialogShowsTheTextEntities) {
  PropertyMap_t map;
  // The \x03 shows as one line break within an entity, while two breaks part an entity from the
  // next. A hex escape takes in every hex digit that follows, so the letter after it must not be
  // one of A to F.
  map.texts[5] = {{"Caution\x03Shoal", 0}, {"Right", 1}, {"Table", 4}};
  map::ParagraphPropertiesDialog_t dialog(L"Harbour", 5, &map, std::wstring(L"Tide Station Notes"), nullptr);
  dialog.InitDialog();
  EXPECT_EQ(dialog.GetTitle(), "Tide Station Notes");
  EXPECT_EQ(Label(dialog, map::kIdParagraphName), L"Harbour");
  map::TextEntityEditCtrl_t& text = dialog.GetText();
  EXPECT_EQ(text.GetValue(), "Caution\nShoal\n\nRight\n\nTable");
  // The offsets below count into the value just checked: 1 lies in "Caution", 16 in "Right" (15 to
  // 19) and 23 in "Table" (22 to 26). Changing the texts above moves them.
  wxTextAttr right, fixed, plain;
  ASSERT_TRUE(text.GetStyle(16, right));
  ASSERT_TRUE(text.GetStyle(23, fixed));
  ASSERT_TRUE(text.GetStyle(1, plain));
  // The toolkit reads no alignment back; the layout rules' tests hold it.
  EXPECT_EQ(fixed.GetFont().GetFaceName(), "DejaVu Sans Mono");
  EXPECT_NE(plain.GetFont().GetFaceName(), "DejaVu Sans Mono");
  // Growing keeps the text's left margin on the right.
  const wxSize opened = dialog.GetSize();
  dialog.SetSize(opened.GetWidth() + 100, opened.GetHeight() + 80);
  dialog.SendSizeEvent();
  EXPECT_EQ(dialog.GetClientSize().GetWidth() - text.GetRect().GetRight() - 1, text.GetRect().GetLeft());
  EXPECT_EQ(dialog.GetMinSize(), opened);

  // No entities: the control stays as it is.
  text.AppendTextEntities(99, map);
  EXPECT_EQ(text.GetValue(), "Caution\nShoal\n\nRight\n\nTable");
  // More entities go on at the very end, where the last breaks were taken.
  text.AppendTextEntities(5, map);
  EXPECT_EQ(text.GetValue(), "Caution\nShoal\n\nRight\n\nTableCaution\nShoal\n\nRight\n\nTable");
}

TEST(PropertyDialogs, ThePointDialogsShowTheirTexts) {
  map::PoiFeaturePropertiesDialog_t dialog(L"Inn\r\n1 Quay St", L"Lodging", L"Hotel", nullptr);
  dialog.InitDialog();
  EXPECT_EQ(vdwx::FindControl<wxTextCtrl>(dialog, map::kIdPointText).GetValue(), "Inn\r\n1 Quay St");
  EXPECT_EQ(Label(dialog, map::kIdPointCategory), L"Lodging");
  EXPECT_EQ(Label(dialog, map::kIdPointSubcategory), L"Hotel");
  EXPECT_EQ(dialog.GetTitle(), "Properties");
  // The size is given in dialog units and compared after InitDialog, so opening this dialog must
  // not change its height as it does for a short name and value list.
  EXPECT_EQ(dialog.GetClientSize(), dialog.ConvertDialogToPixels(wxSize(166, 118)));
}

class PropertiesDisplay : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so the display, its counters and the map start
  // fresh; only the texts and the tide stations have to be set for the whole program.
  void SetUp() override {
    m_display = new InspectedDisplay_t;
    m_texts = std::make_shared<ListedTexts_t>();
    m_tides = std::make_shared<Tides_t>();
    map::SetPropertyTexts(m_texts);
    map::SetTideStations(m_tides);
  }
  // Runs even when an assertion has ended the test early, so the next test does not find this
  // one's texts or stations still in use.
  void TearDown() override {
    map::SetPropertyTexts(nullptr);
    map::SetTideStations(nullptr);
  }
  glo::SmartPtr_t<InspectedDisplay_t> m_display;
  std::shared_ptr<ListedTexts_t> m_texts;
  std::shared_ptr<Tides_t> m_tides;
  PropertyMap_t m_map;
};

TEST_F(PropertiesDisplay, NameValueListsStartWithTheName) {
  // The empty list shows that the Name row comes from the display and not from the property texts.
  for (const map::PropertyList_t& rows : {map::PropertyList_t{}, ManyRows(3)}) {
    m_texts->rows = rows;
    map::PropertyList_t shown;
    // The cast to a reference throws if another kind of dialog opens, which fails the test. The
    // function is set anew in each round because it refers to that round's local variable.
    m_display->inspect = [&](afx::NoRegDialog_t& d) {
      shown = Rows(dynamic_cast<map::NameValuePropertiesDialog_t&>(d).GetList());
    };
    m_display->DisplayLight(L"Harbour Light", {}, {7, 0}, m_map);
    map::PropertyList_t expected{{L"Name", L"Harbour Light"}};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(PropertiesDisplay, AnExitWithoutHighwayIsStillTitled) {
  m_map.labels = {{4, L"12"}, {5, L"Old Mill Rd"}, {6, L"I-80"}};
  map::ExtendedPointInfo_t exit;
  exit.kind = 1;
  exit.label = 4;
  exit.description = 5;
  exit.overnightParking = 1;
  std::wstring title, description, parking;
  m_display->inspect = [&](afx::NoRegDialog_t& d) {
    title = Label(d, map::kIdExitTitle);
    description = Label(d, map::kIdExitDescription);
    parking = Label(d, map::kIdExitParking);
  };
  // The title is the highway's name, " Exit " and the exit's label. Without a highway it therefore
  // begins with the space, and the feature name passed in does not appear.
  m_display->DisplayExit(L"ignored", {}, exit, m_map);
  EXPECT_EQ(title, L" Exit 12");
  EXPECT_EQ(description, L"Old Mill Rd");
  EXPECT_EQ(parking, L"Yes");
  // Highway 0 counts as a highway. The map now answers with label 6, "I-80", and the same exit
  // gets its full title.
  exit.highway = 0;
  m_map.highwayLabel = 6;
  m_display->DisplayExit(L"ignored", {}, exit, m_map);
  EXPECT_EQ(title, L"I-80 Exit 12");
}

TEST_F(PropertiesDisplay, AnInvalidTideStationOpensNothing) {
  m_display->DisplayTideStation(L"Harbour", {}, 3, m_map);
  EXPECT_EQ(m_tides->shown, 0);
  m_tides->valid = true;
  m_display->DisplayTideStation(L"Harbour", {}, 3, m_map);
  EXPECT_EQ(m_tides->shown, 1);
  // The tide dialog is opened by the tide stations object and not through RunDialog, so the
  // display's own count stays at 0 even after a valid station.
  EXPECT_EQ(m_display->dialogs, 0);
  // The stand-ins make no station at all.
  map::SetTideStations(nullptr);
  m_display->DisplayTideStation(L"Harbour", {}, 3, m_map);
  EXPECT_EQ(m_display->dialogs, 0);
}

// Only the address opens a dialog. The street, the plain point and the marine record must return
// without one, so the count is still 1 at the end.
TEST_F(PropertiesDisplay, AddressesAndPagesLessFeatures) {
  std::wstring text;
  m_display->inspect = [&](afx::NoRegDialog_t& d) {
    text = vdwx::FindControl<wxTextCtrl>(d, map::kIdPointText).GetValue().ToStdWstring();
  };
  m_display->DisplayAddress(L"1 Quay St", {}, {}, m_map);
  EXPECT_EQ(text, L"1 Quay St");
  m_display->DisplayStreet(L"Quay St", {}, {});
  m_display->DisplayPlainPoint(L"Rock", {}, 1, 0, L"");
  m_display->DisplayOtherMarineAttributes(L"Zone", {}, {15, 0}, m_map);
  EXPECT_EQ(m_display->dialogs, 1);
}

TEST_F(PropertiesDisplay, APointOfInterestShowsItsAddressAndCategory) {
  class AddressMap_t : public PropertyMap_t {
   public:
    // The two numbers are labels, which the map turns into "Ardmore" and "Westshire". The city
    // asked for is ignored, so the record's 3 only has to be a city the display looks up.
    mpl::CityInfo_t GetCityInfo(std::uint32_t) override { return {7, 8}; }
    std::wstring PostalCode(std::uint32_t) override { return L"40210"; }
  } map;
  map.labels = {{7, L"Ardmore"}, {8, L"Westshire"}};
  map::PropertyPoint_t point;
  point.type = 0x2F;
  point.subtype = 13;
  map::ExtendedPointInfo_t record;
  record.kind = 0;
  record.city = 3;
  record.postalCode = 9;
  // Given in capitals because the dialog is expected to show it as "1 Quay St".
  record.street = L"1 QUAY ST";
  record.secondText = L"Open late";
  std::wstring text, category, subcategory;
  m_display->inspect = [&](afx::NoRegDialog_t& d) {
    text = vdwx::FindControl<wxTextCtrl>(d, map::kIdPointText).GetValue().ToStdWstring();
    category = Label(d, map::kIdPointCategory);
    subcategory = Label(d, map::kIdPointSubcategory);
  };
  m_display->DisplayPoint(L"Harbour Garage", point, record, map);
  // The parts are joined with CR LF in this order: name, street, city line, second text. The city
  // line is made of label 7, a comma, label 8 and the postal code.
  EXPECT_EQ(text, L"Harbour Garage\r\n1 Quay St\r\nArdmore, Westshire 40210\r\nOpen late");
  EXPECT_EQ(category, L"Auto Services");
  EXPECT_EQ(subcategory, L"Auto Club");
}

TEST_F(PropertiesDisplay, AMarineFacilityListsItsServices) {
  std::wstring name;
  std::vector<std::wstring> services;
  m_display->inspect = [&](afx::NoRegDialog_t& d) {
    name = Label(d, map::kIdFacilityName);
    services = Items(d, map::kIdFacilityList);
  };
  // The record's second number, 42, is the facility the services are asked for, and it comes back
  // in "Fuel 42".
  m_display->DisplayFacility(L"Marina", {}, {10, 42});
  EXPECT_EQ(name, L"Marina");
  EXPECT_EQ(services, (std::vector<std::wstring>{L"Fuel 42", L"Water"}));
}

// The marine facility's and the tide station notes' dialogs as a chart's
// records fill them, shown by the display as the program shows them: every
// control and Close whole, the list and the text holding what a user
// reads, at the dialog's size and at its smallest; then closed by a real
// key, Escape or Return (Close is the default button).
TEST_F(PropertiesDisplay, FacilityAndNotesDialogsShowTheirContentsWholeAndCloseByKey) {
  vdtest::RealInput_t input;
  // Skips instead of failing, since without XTEST no key stroke can be sent.
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  // From here on RunDialog runs the dialog modally and does not call inspect, so the checks hang
  // on WhenModalDialogShows instead.
  m_display->shown = true;
  m_texts->services = {L"Fuel (diesel and petrol)", L"Fresh water", L"Pump-out station", L"Showers and laundry",
                       L"Chandlery", L"Marine repairs (engines, rigging)", L"Travel lift 35 t", L"Launching ramp"};
  // Stored under 12, the second number of the {15, 12} records below, which is how the paragraph
  // dialog finds its text.
  m_map.texts[12] = {{"Caution\x03Tidal streams off the breakwater reach 3 knots at springs.", 0},
                     {"Times are given for the harbour entrance.", 1},
                     {"HW    0412  5.2 m\x03LW    1036  0.9 m", 4}};
  const struct {
    const char* name;
    int key;
    std::function<void()> show;
    int content;
  } cases[] = {
      {"MarineFacility", WXK_ESCAPE,
       [&] { m_display->DisplayFacility(L"Kingsbridge Harbour Marina and Boatyard", {}, {10, 42}); }, map::kIdFacilityList},
      {"MarineFacilityReturn", WXK_RETURN, [&] { m_display->DisplayFacility(L"Salcombe Town Quay", {}, {10, 7}); },
       map::kIdFacilityList},
      {"TideStationNotes", WXK_ESCAPE,
       [&] { m_display->DisplayParagraph(L"Dartmouth Harbour Entrance", {}, {15, 12}, m_map); }, map::kIdParagraphText},
      {"TideStationNotesReturn", WXK_RETURN, [&] { m_display->DisplayParagraph(L"Start Point", {}, {15, 12}, m_map); },
       map::kIdParagraphText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<const wxWindow*> before = vdwx::ShownTopLevels();
    std::vector<std::string> faults;
    int buttons = 0;
    bool filled = false, closed = false;
    // Has to be set before c.show(), which does not return until the dialog has closed; the checks
    // and the key stroke happen inside that call.
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      vdtest::PumpUntil([&] { return d.IsShownOnScreen(); }, 5000);
      wxWindow* content = d.FindWindow(c.content);
      // A list counts as filled only with as many items as there are services, a text as soon as
      // it is not empty. If the control is missing or of another kind, filled stays false and the
      // case fails.
      if (auto* list = dynamic_cast<wxListBox*>(content)) filled = list->GetCount() == m_texts->services.size();
      if (auto* text = dynamic_cast<wxTextCtrl*>(content)) filled = !text->GetValue().empty();
      vdwx::LayoutCheck_t check(c.name, before);
      buttons = check.CheckButtons(d, {"Close"});
      check.CheckAtDefaultAndMinimumSize(d);
      // Copied out because the checker ends with this function; the faults are reported after the
      // dialog has closed.
      faults = check.GetFaults();
      // VD_LAYOUT_SHOTS names a folder that gets each dialog as the X
      // server shows it, for a look in review.
      if (const char* folder = std::getenv("VD_LAYOUT_SHOTS")) {
        // The handler is added once for the whole run, as wxImage keeps and owns it.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
        const wxImage shot = input.GrabClient(d);
        if (shot.IsOk()) shot.SaveFile(std::string(folder) + "/" + c.name + ".png", wxBITMAP_TYPE_PNG);
      }
      // A real key stroke goes to whichever window is active, so the dialog must be in front and
      // active before the key is sent.
      d.Raise();
      vdtest::PumpUntil([&] { return d.IsActive(); }, 3000);
      input.Stroke(c.key);
      vdtest::PumpUntil([&] { return !d.IsModal(); }, 3000);
      closed = !d.IsModal();
      // Without this a dialog that ignored the key would keep c.show() from returning and the test
      // would hang. The result is recorded just before, so the case is still reported as failed.
      if (d.IsModal()) d.EndModal(wxID_CANCEL);
    });
    c.show();
    // Drops an action that was not used, in case no dialog opened, so it cannot run on the next
    // case's dialog.
    vdwx::ForgetModalDialogActions();
    EXPECT_TRUE(filled);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(closed) << "the key did not close the dialog";
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
}

TEST_F(PropertiesDisplay, AChartShowsItsPropertiesAndNotes) {
  m_texts->rows = {{L"Chart Number", L"1234"}, {L"Scale", L"1:50000"}};
  // The chart record points to its notes by text id: 8 here leads to the entity stored under 8
  // below.
  m_map.chart.notes = 8;
  m_map.texts[8] = {{"Soundings in metres", 0}};
  map::PropertyList_t rows;
  std::wstring notes, heading0, heading1;
  int widthSum = 0, listWidth = 0;
  m_display->inspect = [&](afx::NoRegDialog_t& d) {
    auto& chart = dynamic_cast<map::MarineChartPropertiesDialog_t&>(d);
    rows = Rows(chart.GetList());
    notes = chart.GetNotes().GetValue().ToStdWstring();
    heading0 = chart.GetList().GetColumn(0)->GetTitle().ToStdWstring();
    heading1 = chart.GetList().GetColumn(1)->GetTitle().ToStdWstring();
    widthSum = chart.GetList().GetColumnWidth(0) + chart.GetList().GetColumnWidth(1);
    listWidth = chart.GetList().GetClientSize().GetWidth();
  };
  // Unlike a light, a chart gets no Name row: the list must equal the given rows exactly.
  m_display->DisplayChart(L"ignored", {}, {11, 3}, m_map);
  EXPECT_EQ(rows, m_texts->rows);
  EXPECT_EQ(notes, L"Soundings in metres");
  EXPECT_EQ(heading0, L"Name");
  EXPECT_EQ(heading1, L"Value");
  EXPECT_EQ(widthSum, listWidth);
}

// Message boxes answer OK at once; their texts are kept.
std::vector<std::wstring>& BoxTexts() {
  // Static because RecordBox is set as a plain function and cannot carry a reference to a test's
  // variable. The texts outlast a test, so the user clears them first.
  static std::vector<std::wstring> texts;
  return texts;
}
int RecordBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  BoxTexts().push_back(text);
  return win::kIdOk;
}

TEST_F(PropertiesDisplay, ADamagedMapIsReportedAndTheCommandEnds) {
  BoxTexts().clear();
  win::SetMessageBoxFunction(&RecordBox);
  // ShowPointProperties takes no display as an argument; it finds it through the provider, so the
  // fixture's display has to be put there.
  map::GetPropertiesDisplayProvider() = m_display;
  // The chart dialog reads the map as it opens.
  class DamagedMap_t : public PropertyMap_t {
   public:
    map::ChartInfo_t GetChartInfo(std::uint32_t) override {
      throw mpl::MdbException_t(__FILE__, __LINE__, 1, L"The chart record is damaged.");
    }
  } damaged;
  map::PropertyPoint_t chart;
  chart.marine.kind = 11;
  EXPECT_EQ(map::ShowPointProperties(L"Chart", chart, damaged), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Tests only that the box begins with the exception's text; more may follow it.
  EXPECT_EQ(BoxTexts()[0].rfind(L"The chart record is damaged.", 0), 0u);
  // The exception comes while the dialog is being made, before RunDialog could count it.
  EXPECT_EQ(m_display->dialogs, 0);
  map::GetPropertiesDisplayProvider() = nullptr;
  win::SetMessageBoxFunction(nullptr);
}

TEST(PropertiesDisplayInstall, TheProgramsDisplayBecomesTheProvider) {
  // Holds only if the tests that ran earlier have emptied the provider again, and shows that the
  // display found below comes from the install call.
  ASSERT_FALSE(map::GetPropertiesDisplayProvider());
  map::InstallAfxPropertiesDisplay();
  EXPECT_NE(dynamic_cast<map::AfxPropertiesDisplay_t*>(map::GetPropertiesDisplayProvider().Get()), nullptr);
  map::GetPropertiesDisplayProvider() = nullptr;
}

// Reads the file byte for byte. One that cannot be opened gives an empty string, not an error
// here.
std::string ReadTemplate(unsigned id) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/" + std::to_string(id) + ".xrc", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each dialog made from the built layout or the pack's template.
struct Made_t {
  // Also the name of the template: 4400 is read from 4400.xrc and packed as dialogs/4400.xrc.
  unsigned id;
  std::vector<int> controls;
  // Called twice for each dialog, once for each source of the layout. The map is passed in because
  // some of the dialogs are given a pointer to it, so it must outlive them.
  std::function<std::unique_ptr<wxDialog>(PropertyMap_t&)> make;
};

TEST(PropertyDialogs, ALanguagePacksTemplatesPlaceTheControlsAsTheCodeDoes) {
  const std::vector<Made_t> dialogs = {
      {4400, {1, 4445, 4446}, [](PropertyMap_t& m) {
         return std::make_unique<map::ParagraphPropertiesDialog_t>(L"", 0, &m, glo::Optional_t<std::wstring>(), nullptr);
       }},
      {4401, {1, 4449}, [](PropertyMap_t&) { return std::make_unique<map::PoiPropertiesDialog_t>(L"", nullptr); }},
      {4402, {1, 4447, 4448}, [](PropertyMap_t&) {
         return std::make_unique<map::FacilityPropertiesDialog_t>(L"", 0, nullptr);
       }},
      {4403, {1, 4450, 4451, 4452, 4453, 4454, 4455, 4456}, [](PropertyMap_t& m) {
         return std::make_unique<map::ExitPropertiesDialog_t>(L"", L"", false, std::vector<map::ExitFacility_t>{}, &m,
                                                              nullptr);
       }},
      {4404, {1, 4457, 4458}, [](PropertyMap_t& m) {
         return std::make_unique<map::MarineChartPropertiesDialog_t>(0, &m, nullptr);
       }},
      {4405, {1, 4459}, [](PropertyMap_t&) {
         return std::make_unique<map::NameValuePropertiesDialog_t>(map::PropertyList_t{}, nullptr);
       }},
      {4406, {1, 4449, 4460, 4461}, [](PropertyMap_t&) {
         return std::make_unique<map::PoiFeaturePropertiesDialog_t>(L"", L"", L"", nullptr);
       }},
  };
  PropertyMap_t map;
  std::vector<std::vector<wxRect>> built;
  std::vector<wxSize> builtSizes;
  for (const Made_t& d : dialogs) {
    // InitDialog is left out on purpose in both rounds: it would change sizes, as with a short
    // name and value list, and the bare layouts are what is compared.
    auto dialog = d.make(map);
    builtSizes.push_back(dialog->GetClientSize());
    built.emplace_back();
    for (int id : d.controls) built.back().push_back(dialog->FindWindow(id)->GetRect());
  }
  std::vector<wintest::ZipEntry_t> entries = {
      {"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"}, {"strings.txt", "4000\tTag\n"}};
  for (const Made_t& d : dialogs) entries.push_back({"dialogs/" + std::to_string(d.id) + ".xrc", ReadTemplate(d.id)});
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZipEntries(folder / "p.dll", entries);
  // Ends the test if the pack is not accepted; otherwise the second round could make the built
  // layouts again and compare them with themselves.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    auto dialog = dialogs[i].make(map);
    EXPECT_EQ(dialog->GetClientSize(), builtSizes[i]) << dialogs[i].id;
    for (std::size_t c = 0; c < dialogs[i].controls.size(); ++c) {
      EXPECT_EQ(dialog->FindWindow(dialogs[i].controls[c])->GetRect(), built[i][c])
          << dialogs[i].id << " " << dialogs[i].controls[c];
    }
  }
  // Goes back to the built layouts for the tests that follow.
  win::SetResourceModule(nullptr);
}

}  // namespace
