#pragma once
// The errors of the device records: items a device sent that cannot become
// database items. None is a communications error: the device answered.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"

namespace iok {

// Kind 0: a waypoint whose position is out of range; 2: a track point
// without a valid position; the transfers use further kinds. The records
// leave the item name empty.
class InvalidUserData_t : public glo::Exception_t {
 public:
  InvalidUserData_t(std::int32_t kind, const std::string& itemName, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line), m_kind(kind), m_itemName(itemName) {}
  std::int32_t GetKind() const { return m_kind; }
  const std::string& GetItemName() const { return m_itemName; }

 private:
  std::int32_t m_kind;
  std::string m_itemName;
};

// An aviation waypoint whose class marks it locked.
class WaypointLocked_t : public glo::Exception_t {
 public:
  WaypointLocked_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A track point whose position is out of range; the flag tells the track
// transfers whether it opened a segment.
class TrackPositionUnknown_t : public glo::Exception_t {
 public:
  TrackPositionUnknown_t(std::int32_t newSegment, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line), m_newSegment(newSegment) {}
  std::int32_t GetNewSegment() const { return m_newSegment; }

 private:
  std::int32_t m_newSegment;
};

// A send whose records the unit may have taken one of twice (a frame sent
// again after its answer was lost): a communication failure of the
// transfer, never a success.
class RecordsInDoubt_t : public ioa::Exception_t {
 public:
  RecordsInDoubt_t(const char* sourceFile, unsigned line)
      : ioa::Exception_t(sourceFile, line, L"The unit may have taken a record twice.") {}
};

}  // namespace iok
