#pragma once
// The provider that shows the properties of map features. The entry points
// of MAP_FeatureProperties.h decide what a feature has to show and call one
// operation of the installed provider; only the provider knows how it is
// shown (the program's is map::AfxPropertiesDisplay_t, with dialogs).

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_PropertyRecords.h"

namespace map {

// Each operation shows its page (modally) and returns when it is closed.
// Name is the feature's display name; position is passed on for providers
// that want it; map holds the feature.
class PropertiesDisplayProviderIntf_t : public virtual glo::RefCounter_t {
 public:
  virtual void DisplayAddress(const std::wstring& name, const AddressRecord_t& second, const AddressRecord_t& address,
                              PropertyMapIntf_t& map) = 0;
  virtual void DisplayPoint(const std::wstring& name, const PropertyPoint_t& point, const ExtendedPointInfo_t& record,
                            PropertyMapIntf_t& map) = 0;
  virtual void DisplayExit(const std::wstring& name, const geo::Position_t& position,
                           const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) = 0;
  virtual void DisplayRouteAttributes(const std::wstring& name, const geo::Position_t& position,
                                      const MarineRecord_t& record) = 0;
  virtual void DisplayDepth(const std::wstring& name, const geo::Position_t& position,
                            const MarineRecord_t& record) = 0;
  virtual void DisplayObstruction(const std::wstring& name, const geo::Position_t& position, bool isPoint,
                                  std::uint16_t type, std::uint8_t subtype, const MarineRecord_t& record) = 0;
  virtual void DisplayServices(const std::wstring& name, const geo::Position_t& position,
                               const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) = 0;
  virtual void DisplayLight(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                            PropertyMapIntf_t& map) = 0;
  virtual void DisplayBuoy(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                           PropertyMapIntf_t& map) = 0;
  virtual void DisplayTideStation(const std::wstring& name, const geo::Position_t& position, std::int32_t station,
                                  PropertyMapIntf_t& map) = 0;
  virtual void DisplayFacility(const std::wstring& name, const geo::Position_t& position,
                               const MarineRecord_t& record) = 0;
  virtual void DisplayTideStationNotes(const std::wstring& name, std::int32_t station, std::uint32_t textId,
                                       PropertyMapIntf_t& map, const glo::Optional_t<std::wstring>& title) = 0;
  virtual void DisplayParagraph(const std::wstring& name, const geo::Position_t& position,
                                const MarineRecord_t& record, PropertyMapIntf_t& map) = 0;
  virtual void DisplayChart(const std::wstring& name, const geo::Position_t& position, const MarineRecord_t& record,
                            PropertyMapIntf_t& map) = 0;
  virtual void DisplayOtherMarineAttributes(const std::wstring& name, const geo::Position_t& position,
                                            const MarineRecord_t& record, PropertyMapIntf_t& map) = 0;
  virtual void DisplayNavaid(const std::wstring& name, const PropertyPoint_t& point, PropertyMapIntf_t& map) = 0;
  virtual void DisplayPlainPoint(const std::wstring& name, const geo::Position_t& position, std::uint16_t type,
                                 std::uint8_t subtype, const std::wstring& text) = 0;
  virtual void DisplayStreet(const std::wstring& name, const AddressRecord_t& first,
                             const AddressRecord_t& second) = 0;
  virtual void DisplayClearance(const std::wstring& name, const mpl::Clearance_t& clearance,
                                const geo::Position_t& position) = 0;
  // A damaged map failed while the properties were read: the user is told
  // and the program goes on.
  virtual void DisplayError(const glo::Exception_t& error) = 0;
};

}  // namespace map
