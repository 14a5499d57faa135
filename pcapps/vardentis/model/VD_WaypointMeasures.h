#pragma once
// The waypoint dialog's four measured values (altitude, depth, proximity,
// temperature) without the dialog: each row's ids and unit, the merged
// state and text of the edited waypoints, and what a typed text or a
// state does to them.

#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_Waypoint.h"

namespace mat {
class UnitConverterIntf_t;
}

namespace vd {

enum MeasuredValue_t : int { kMeasuredAltitude, kMeasuredDepth, kMeasuredProximity, kMeasuredTemperature };

struct MeasuredRowSpec_t {
  int edit;
  int unitLabel;
  int unknownBox;
  const wchar_t* boxText;
  // Decimals shown; -1: the converter's own.
  int decimals;
  bool largeUnit;
  unsigned parseMessage;
};
const MeasuredRowSpec_t& GetMeasuredRowSpec(MeasuredValue_t value);
// The user's converter of the row's quantity.
const mat::UnitConverterIntf_t& GetMeasuredConverter(MeasuredValue_t value);
std::wstring GetMeasuredUnitName(MeasuredValue_t value);

// The unknown box's state: 0 every copy has a value, 1 none has, 2 some.
int GetTriState(bool someUnknown, bool someKnown);

glo::Optional_t<double> GetMeasuredValue(const vdb::Waypoint_t& waypoint, MeasuredValue_t value);
void SetMeasuredValue(vdb::Waypoint_t& waypoint, MeasuredValue_t value, const glo::Optional_t<double>& measure);

struct MeasuredRowState_t {
  int state = 0;
  // The one value formatted, "<Mixed>" for several, empty unless state 0.
  std::wstring text;
};
MeasuredRowState_t MergeMeasuredValues(const std::vector<const vdb::Waypoint_t*>& copies, MeasuredValue_t value);

// Saving a row: state 0 parses the text and gives every copy the value,
// state 1 takes the value from every copy, state 2 leaves each its own. An
// unparsable text of a row the user edited gives the message to show (the
// row's string and the parser's text) and changes nothing; of a row not
// edited (an untouched "<Mixed>") it changes nothing silently.
struct MeasuredApply_t {
  bool failed = false;
  std::wstring message;
};
MeasuredApply_t ApplyMeasuredValue(const std::vector<vdb::Waypoint_t*>& copies, MeasuredValue_t value, int state,
                                   const std::wstring& text, bool edited);

// Both unknown, or both known and exactly equal.
bool SameMeasuredValue(const glo::Optional_t<double>& a, const glo::Optional_t<double>& b);

}  // namespace vd
