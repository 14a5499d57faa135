#pragma once
// The failures of reading a document stream.

#include <string>

#include "glo/GLO_Exception.h"

namespace vdb {

// A malformed document stream: a record that runs past its payload or holds
// an invalid value, keys that clash beyond repair, a route naming a missing
// waypoint, a stream without any known record, a wrong magic. Carries the
// source position and no text of its own.
class BadStream_t : public glo::Exception_t {
 public:
  BadStream_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A document of a later version than this program reads; the message is
// the one to show the user (string 7508 with the current version's name).
class NewerVersion_t : public glo::Exception_t {
 public:
  NewerVersion_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : glo::Exception_t(sourceFile, line, message) {}
};

}  // namespace vdb
