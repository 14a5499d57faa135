#pragma once
// The compiled-in English string table and the program's build metadata, both
// generated at build time from files under resources/.
#include <cstddef>

namespace vdres {

struct StringEntry_t {
  unsigned id;
  const wchar_t* text;
};

// Sorted by id.
extern const StringEntry_t kStrings_en[];
extern const std::size_t kStringCount_en;

struct BuildInfo_t {
  const char* productName;
  const char* internalName;
  unsigned short major, minor, build, revision;
  const char* partNumber;
  const char* betaEmail;
  const char* classNameGuid;
  const char* buildType;  // "Release", "Beta", "Alpha" or "Internal"
  const char* legalCopyright;
  const char* revisionText;
  const char* buildDate;  // "Oct 14 2010"
  const char* buildTime;  // "08:33:45"
  const char* buildAccount;
  const char* officialBuildAccount;
  // The language pack the program must find beside itself, "" when it takes
  // the first pack of the user's languages instead.
  const char* resourceFilename;
};

extern const BuildInfo_t kVardentisBuild;

}  // namespace vdres
