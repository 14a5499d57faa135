// One File Open of the program's document, as a whole process: the file
// named on the command line read into the document with a host that shows
// nothing, then the process ends. What bench/gpx/time-file-open.sh times in
// turns with the peer's whole process.

#include <cstdio>

#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "glo/GLO_StringConv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Name.h"
#include "win/WIN_ResourceModule.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.gpx\n", argv[0]);
    return 2;
  }
  // The document's texts come from the compiled-in table.
  win::SetResourceModule(nullptr);
  vdbench::QuietHost_t host;
  vd::Document_t document(host, vdb::Name_t(L"WPT"), 32);
  if (!document.OnOpenDocument(glo::FromUtf8(argv[1]))) return 1;
  std::printf("%zu waypoints, %zu tracks\n", document.GetDatabase().GetWaypoints().size(),
              document.GetDatabase().GetTracks().size());
  return 0;
}
