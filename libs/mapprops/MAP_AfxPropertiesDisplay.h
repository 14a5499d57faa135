#pragma once
// The program's properties display: each call builds the text or list the
// feature deserves and shows it in one of the property dialogs (or the tide
// page), modal and owned by the main window.

#include <wx/dialog.h>

#include "map/features/MAP_PropertiesDisplay.h"
#include "map/features/MAP_PropertyTexts.h"

namespace afx {
class NoRegDialog_t;
}  // namespace afx

namespace map {

class AfxPropertiesDisplay_t : public PropertiesDisplayProviderIntf_t {
 public:
  void DisplayAddress(const std::wstring& name, const AddressRecord_t& second, const AddressRecord_t& address,
                      PropertyMapIntf_t& map) override;
  void DisplayPoint(const std::wstring& name, const PropertyPoint_t& point, const ExtendedPointInfo_t& record,
                    PropertyMapIntf_t& map) override;
  void DisplayExit(const std::wstring& name, const geo::Position_t& position, const ExtendedPointInfo_t& record,
                   PropertyMapIntf_t& map) override;
  void DisplayRouteAttributes(const std::wstring& name, const geo::Position_t& position,
                              const MarineRecord_t& record) override;
  void DisplayDepth(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record) override;
  void DisplayObstruction(const std::wstring& name, const geo::Position_t& position, bool isPoint, std::uint16_t type,
                          std::uint8_t subtype, const MarineRecord_t& record) override;
  void DisplayServices(const std::wstring& name, const geo::Position_t& position, const ExtendedPointInfo_t& record,
                       PropertyMapIntf_t& map) override;
  void DisplayLight(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                    PropertyMapIntf_t& map) override;
  void DisplayBuoy(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                   PropertyMapIntf_t& map) override;
  void DisplayTideStation(const std::wstring& name, const geo::Position_t& position, std::int32_t station,
                          PropertyMapIntf_t& map) override;
  void DisplayFacility(const std::wstring& name, const geo::Position_t& position,
                       const MarineRecord_t& record) override;
  void DisplayTideStationNotes(const std::wstring& name, std::int32_t station, std::uint32_t textId,
                               PropertyMapIntf_t& map, const glo::Optional_t<std::wstring>& title) override;
  void DisplayParagraph(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                        PropertyMapIntf_t& map) override;
  void DisplayChart(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                    PropertyMapIntf_t& map) override;
  // Marine records of kind 15, points without any extended information and
  // street results have no page: nothing is shown.
  void DisplayOtherMarineAttributes(const std::wstring& name, const geo::Position_t& position,
                                    const MarineRecord_t& record, PropertyMapIntf_t& map) override;
  void DisplayNavaid(const std::wstring& name, const PropertyPoint_t& point, PropertyMapIntf_t& map) override;
  void DisplayPlainPoint(const std::wstring& name, const geo::Position_t& position, std::uint16_t type,
                         std::uint8_t subtype, const std::wstring& text) override;
  void DisplayStreet(const std::wstring& name, const AddressRecord_t& first, const AddressRecord_t& second) override;
  void DisplayClearance(const std::wstring& name, const mpl::Clearance_t& clearance,
                        const geo::Position_t& position) override;
  // An error box with the failure's text.
  void DisplayError(const glo::Exception_t& error) override;

 protected:
  // Shows the dialog modally; tests look at it instead.
  virtual int RunDialog(afx::NoRegDialog_t& dialog);

 private:
  void ShowNameValues(const PropertyList_t& list, const std::wstring& name);
};

// Makes the program's properties display the provider of the entry points;
// the map window calls it when it creates its display.
void InstallAfxPropertiesDisplay();

}  // namespace map
