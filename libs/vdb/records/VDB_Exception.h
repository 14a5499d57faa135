#pragma once
// The failures of the database's table operations.

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Key.h"

namespace vdb {

// "<kind>: <name> already exists."
class KeyExists_t : public glo::Exception_t {
 public:
  KeyExists_t(const Key_t& key, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line, key.Describe() + L" already exists.") {}
};

// "<kind>: <name> does not exist."
class KeyNotFound_t : public glo::Exception_t {
 public:
  KeyNotFound_t(const Key_t& key, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line, key.Describe() + L" does not exist.") {}
};

// A route that cannot be stored: no points, or a generated first point.
// "<kind>: <name> is invalid".
class InvalidRoute_t : public glo::Exception_t {
 public:
  InvalidRoute_t(const Key_t& key, const char* sourceFile, unsigned line)
      : glo::Exception_t(sourceFile, line, key.Describe() + L" is invalid") {}
};

}  // namespace vdb
