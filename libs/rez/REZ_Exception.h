#pragma once
// The failures of the user-data files. Each carries the source file and line
// of the check that failed and an empty message; the device transfers show
// their own texts for them.

#include "glo/GLO_Exception.h"

namespace rez {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The bytes are not a user-data file: a wrong record type, checksum or field
// width, or a count or offset that leads outside the file.
class InvalidFileFormat_t : public Exception_t {
 public:
  InvalidFileFormat_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// A file of a format version this program does not read (200 or more).
class VersionMismatch_t : public Exception_t {
 public:
  VersionMismatch_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace rez
