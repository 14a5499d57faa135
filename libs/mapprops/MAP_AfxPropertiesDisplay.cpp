/*
 * Gathers what is known of one map feature and shows it to the user, with no state carried between
 * calls but a shared set of search parameters. One group of calls has GetPropertyTexts fill a
 * fresh list, which ShowNameValues heads with the feature's name. Addresses, points and exits are
 * put together here from the record's ids, looked up through the map. The dialogs are locals that
 * go through RunDialog, while tide stations and errors are shown by other means.
 */
#include "mapprops/MAP_AfxPropertiesDisplay.h"

#include "afx/AFX_Dialog.h"
#include "afx/AFX_WindowSystem.h"
#include "map/features/MAP_FeatureProperties.h"
#include "mapprops/MAP_FeaturePropertyDialogs.h"
#include "mpl/MPL_MixedCase.h"
#include "mpl/MPL_SearchParameters.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// Given with a line number to each resource string, to tell where it was asked for.
const char* const kDisplaySource = "libs/map/pc/impl/MAP_AfxPropertiesDisplay";

// Label flags: the full form of a label, and a highway's name.
constexpr std::uint32_t kFullLabel = 2048;
constexpr std::uint32_t kHighwayLabel = 4;

// The line number passed on is this one, whichever caller wanted the string.
std::wstring DisplayString(unsigned id) { return win::ResourceString_t(id, kDisplaySource, __LINE__).Get(); }

const mpl::MdbSearchParameters_t& SearchParameters() {
  // Built on the first call and shared by later ones, so points shown after the first don't pay
  // for it again.
  static const mpl::MdbSearchParameters_t parameters;
  return parameters;
}

}  // namespace

// DoModal returns only when the dialog is closed, which lets callers keep the dialog and the data
// it uses on the stack. They ignore the result.
int AfxPropertiesDisplay_t::RunDialog(afx::NoRegDialog_t& dialog) { return dialog.DoModal(); }

// Works on a copy, so the caller's list stays as it was. The name takes the first row: three
// properties make four rows, and an empty list still shows the name.
void AfxPropertiesDisplay_t::ShowNameValues(const PropertyList_t& list, const std::wstring& name) {
  PropertyList_t rows;
  rows.reserve(list.size() + 1);
  rows.emplace_back(DisplayString(4542), name);
  rows.insert(rows.end(), list.begin(), list.end());
  // The main window is asked for at each showing and not kept, since it may have changed since the
  // last one.
  NameValuePropertiesDialog_t dialog(rows, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

// Only the second of the two address records is used. The name goes where DisplayPoint puts the
// street, and the name and second text stay empty.
void AfxPropertiesDisplay_t::DisplayAddress(const std::wstring& name, const AddressRecord_t&,
                                            const AddressRecord_t& address, PropertyMapIntf_t& map) {
  const AddressTexts_t texts = ReadAddressTexts(map, address.city, address.postalCode);
  const std::wstring text =
      FormatAddressText(std::wstring(), name, texts.city, texts.region, texts.postalCode, std::wstring(), map);
  PoiPropertiesDialog_t dialog(text, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayPoint(const std::wstring& name, const PropertyPoint_t& point,
                                          const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) {
  // Copied because the case is changed in place and the record is const.
  std::wstring street = record.street;
  mpl::ToMixedCase(street, win::GetUserLocale());
  const AddressTexts_t texts = ReadAddressTexts(map, record.city, record.postalCode);
  const std::wstring text =
      FormatAddressText(name, street, texts.city, texts.region, texts.postalCode, record.secondText, map);
  std::wstring category, subcategory;
  // Type and subtype together choose the two names, which come back through the last two
  // arguments.
  SearchParameters().GetCategoryNames(point.type, point.subtype, category, subcategory);
  PoiFeaturePropertiesDialog_t dialog(text, category, subcategory, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

// In this record -1 stands for a part that is absent. Each field is tested before its cast,
// because -1 would become 4294967295 and be looked up as a real index.
void AfxPropertiesDisplay_t::DisplayExit(const std::wstring&, const geo::Position_t&,
                                         const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) {
  std::vector<ExitFacility_t> facilities;
  // Without facilities the dialog still opens, with an empty list.
  if (record.facilities != -1) facilities = map.GetExitFacilities(static_cast<std::uint32_t>(record.facilities));
  std::wstring highway;
  if (record.highway != -1) {
    // The highway's name takes two steps, from highway to label number and from label to text.
    // Either can be missing, and the name then stays empty.
    const std::int32_t label = map.GetHighwayLabel(static_cast<std::uint32_t>(record.highway));
    if (label != -1) highway = map.GetLabelText(static_cast<std::uint32_t>(label), kHighwayLabel);
  }
  // The exit's own label gives the title, not the name.
  std::wstring title;
  // An exit without a label has an empty title even when its highway is known. With a label but no
  // highway, the first argument of the format is empty.
  if (record.label != -1) {
    title = win::ResourceString_t(6146, kDisplaySource, __LINE__)
                .FormatArgs({highway, map.GetLabelText(static_cast<std::uint32_t>(record.label), kFullLabel)},
                            kDisplaySource, __LINE__);
  }
  std::wstring description;
  if (record.description != -1) {
    description = map.GetLabelText(static_cast<std::uint32_t>(record.description), kFullLabel);
  }
  // The dialog gets the map's address, so the map must stay alive until RunDialog returns.
  ExitPropertiesDialog_t dialog(title, description, record.overnightParking != 0, facilities, &map,
                                afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayRouteAttributes(const std::wstring& name, const geo::Position_t&,
                                                    const MarineRecord_t& record) {
  PropertyList_t list;
  // The texts are added to an empty list made for this call, so nothing of an earlier feature can
  // show up.
  GetPropertyTexts().AddRouteAttributes(list, record);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayDepth(const std::wstring& name, const geo::Position_t&,
                                          const MarineRecord_t& record) {
  PropertyList_t list;
  GetPropertyTexts().AddDepth(list, record);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayObstruction(const std::wstring& name, const geo::Position_t& position,
                                                bool isPoint, std::uint16_t type, std::uint8_t subtype,
                                                const MarineRecord_t& record) {
  PropertyList_t list;
  // Unlike DisplayDepth, this passes the position on, along with the type and whether the feature
  // is a point.
  GetPropertyTexts().AddObstruction(list, isPoint, type, subtype, record, position);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayServices(const std::wstring& name, const geo::Position_t&,
                                             const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) {
  PropertyList_t list;
  // The map goes along with the record here, which the depth and route attribute lists do without.
  GetPropertyTexts().AddServices(list, record, map);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayLight(const std::wstring& name, const geo::Position_t&,
                                          const MarineRecord_t& record, PropertyMapIntf_t& map) {
  PropertyList_t list;
  GetPropertyTexts().AddLight(list, record, map);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayBuoy(const std::wstring& name, const geo::Position_t&,
                                         const MarineRecord_t& record, PropertyMapIntf_t& map) {
  PropertyList_t list;
  GetPropertyTexts().AddBuoy(list, record, map);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayTideStation(const std::wstring& name, const geo::Position_t&,
                                                std::int32_t station, PropertyMapIntf_t& map) {
  TideStationsIntf_t& stations = GetTideStations();
  const std::unique_ptr<TideStationIntf_t> tide = stations.MakeStation(map, station, name);
  // A station that can't be made or isn't valid ends the call silently: no dialog and no error
  // box.
  if (tide == nullptr || !tide->IsValid()) return;
  // Shown by the tide stations object and not through RunDialog, so an override of RunDialog
  // doesn't see it. The station object lives until this returns.
  stations.ShowTideDialog(*tide, name, map);
}

void AfxPropertiesDisplay_t::DisplayFacility(const std::wstring& name, const geo::Position_t&,
                                             const MarineRecord_t& record) {
  // Of the record only its index is used; the dialog is given no map.
  FacilityPropertiesDialog_t dialog(name, record.index, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayTideStationNotes(const std::wstring& name, std::int32_t, std::uint32_t textId,
                                                     PropertyMapIntf_t& map,
                                                     const glo::Optional_t<std::wstring>& title) {
  // Text id and title come straight from the caller. DisplayParagraph uses the same dialog but
  // takes the id from the record's index.
  ParagraphPropertiesDialog_t dialog(name, textId, &map, title, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayParagraph(const std::wstring& name, const geo::Position_t&,
                                              const MarineRecord_t& record, PropertyMapIntf_t& map) {
  // The title is passed unset, not as an empty text, so the dialog can tell that none was given.
  ParagraphPropertiesDialog_t dialog(name, record.index, &map, glo::Optional_t<std::wstring>(),
                                     afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayChart(const std::wstring&, const geo::Position_t&, const MarineRecord_t& record,
                                          PropertyMapIntf_t& map) {
  // The name is not handed over: the dialog has only the chart's index and the map to work from.
  MarineChartPropertiesDialog_t dialog(record.index, &map, afx::GetLiveMainWindow());
  RunDialog(dialog);
}

void AfxPropertiesDisplay_t::DisplayOtherMarineAttributes(const std::wstring&, const geo::Position_t&,
                                                          const MarineRecord_t&, PropertyMapIntf_t&) {}

void AfxPropertiesDisplay_t::DisplayNavaid(const std::wstring& name, const PropertyPoint_t& point,
                                           PropertyMapIntf_t& map) {
  PropertyList_t list;
  // Works from the point itself, as there is no marine record for it in this call.
  GetPropertyTexts().AddNavaid(list, point, map);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayPlainPoint(const std::wstring&, const geo::Position_t&, std::uint16_t,
                                               std::uint8_t, const std::wstring&) {}

void AfxPropertiesDisplay_t::DisplayStreet(const std::wstring&, const AddressRecord_t&, const AddressRecord_t&) {}

void AfxPropertiesDisplay_t::DisplayClearance(const std::wstring& name, const mpl::Clearance_t& clearance,
                                              const geo::Position_t&) {
  PropertyList_t list;
  // The list may get several rows from one clearance record; the name is still added only once, on
  // top.
  GetPropertyTexts().AddClearances(list, clearance);
  ShowNameValues(list, name);
}

void AfxPropertiesDisplay_t::DisplayError(const glo::Exception_t& error) {
  // A plain message box without a parent dialog, so this too bypasses RunDialog.
  win::ShowMessageBox(error.GetMessage(), win::kMbOk | win::kMbIconError);
}

// The provider function returns the slot itself, so the assignment changes what its later callers
// get.
void InstallAfxPropertiesDisplay() { GetPropertiesDisplayProvider() = new AfxPropertiesDisplay_t; }

}  // namespace map
