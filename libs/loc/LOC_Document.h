#pragma once
// A LOC file read for import: its waypoints become user waypoints of a
// database.

#include <memory>
#include <string>

#include "glo/GLO_Exception.h"
#include "xml/XML_Wildcard.h"

namespace vdb {
class Database_t;
class Waypoint_t;
class WaypointId_t;
}  // namespace vdb
namespace loc1 {
class Loc_t;
}

namespace loc {

// The file's root is not a loc element the reader knows.
class InvalidLocFile_t : public glo::Exception_t {
 public:
  InvalidLocFile_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The LOC schema for the empty namespace, with the root class of "loc".
xml::SchemaMap_t MakeSchemaLocations();

class Document_t {
 public:
  // Reads and validates the file: the xml::Exception_t family for a file
  // that is no valid LOC document, loc::InvalidLocFile_t for another root.
  explicit Document_t(const std::wstring& path);
  ~Document_t();
  Document_t(const Document_t&) = delete;
  Document_t& operator=(const Document_t&) = delete;

  // Stores every waypoint in document order, named by the id of its name
  // (else by the name text, else a new name of the database), its comment
  // the name text, its one link the link address; symbol 141.
  void AddToDatabase(vdb::Database_t& database) const;

  // Stores one waypoint: an equal one of the same name (letter case
  // ignored) is not stored again; a differing map waypoint of the name
  // moves to a new name; any other clash stores this one under a new name.
  static void StoreWaypoint(vdb::Database_t& database, vdb::WaypointId_t key, const vdb::Waypoint_t& record);

 private:
  xml::WildcardPtr_t m_root;
  const loc1::Loc_t* m_loc = nullptr;
};

}  // namespace loc
