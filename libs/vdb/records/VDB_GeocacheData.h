#pragma once
// The description of a geocache that a waypoint can carry, as the geocache
// extension of GPX gives it. The database only stores and copies it.

#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_DocContext.h"

namespace vdb {

class GeocacheData_t {
 public:
  using OptionalText_t = glo::Optional_t<std::wstring>;
  using TextPair_t = std::pair<std::wstring, std::wstring>;
  using FlaggedText_t = std::pair<std::wstring, bool>;

  struct Log_t {
    OptionalText_t date;
    OptionalText_t type;
    std::vector<TextPair_t> finders;  // (name, id)
    std::vector<TextPair_t> texts;    // (text, encoded)
    std::vector<geo::Position_t> waypoints;
    OptionalText_t id;
    bool operator==(const Log_t&) const = default;
  };

  struct Travelbug_t {
    OptionalText_t name;
    std::wstring id;
    std::wstring ref;
    bool operator==(const Travelbug_t&) const = default;
  };

  bool operator==(const GeocacheData_t&) const = default;

  // The block of format version 111 on; older versions write and read
  // nothing (reading leaves the default value). The difficulty is written
  // twice and read twice, the second copy kept: that is the stored form.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  OptionalText_t name;
  OptionalText_t placedBy;
  std::vector<TextPair_t> owners;  // (name, id)
  OptionalText_t type;
  OptionalText_t container;
  OptionalText_t difficulty;
  OptionalText_t terrain;
  OptionalText_t country;
  OptionalText_t state;
  std::vector<FlaggedText_t> shortDescriptions;  // (text, html)
  std::vector<FlaggedText_t> longDescriptions;
  OptionalText_t encodedHints;
  std::vector<std::vector<Log_t>> logs;
  std::vector<std::vector<Travelbug_t>> travelbugs;
  std::wstring id;
  std::wstring available;
  std::wstring archived;
};

}  // namespace vdb
