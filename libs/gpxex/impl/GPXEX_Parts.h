#pragma once
// A large GPX 1.1 file read in parts, side by side on the cores the process
// has. Most of such a file is the points of a few long segments, and the
// validating parse of them took most of an import on one thread.
//
// A scan of the bytes finds runs of points: consecutive trkpt children of
// a trkseg of a trk, ending before any other child of the segment. Each
// run is parsed on its own, as the document of its segment alone (the
// file's bytes up to the root's start tag, the trk and trkseg start tags,
// the run, and their end tags), with the schemas of the whole file. The
// rest of the file, each run replaced by a processing instruction, is
// parsed meanwhile as it always was, and each run's points are appended
// where its instruction stands. The schema lets a segment hold any number
// of points before its extensions, so the file is valid exactly when the
// rest and every run are, and the points come out as a parse of the whole
// file reads them, in its order.
//
// Whatever the reading in parts cannot vouch for (a document type, an
// encoding other than UTF-8, a failure of any part, a point the binding
// refuses) ends it with nothing kept, and the file is then read whole, so
// that every failure is found and reported as a whole parse reports it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gpxex/GPXEX_Document.h"

namespace gpxex::impl {

// A run: its bytes [begin, end) and the start tags of what holds it.
struct Run_t {
  std::size_t begin = 0, end = 0;
  // The end of the root's start tag; what comes before it begins the run's
  // document.
  std::size_t rootTagEnd = 0;
  // The root's qualified name.
  std::size_t rootNameBegin = 0, rootNameEnd = 0;
  std::size_t trackTagBegin = 0, trackTagEnd = 0;
  std::size_t segmentTagBegin = 0, segmentTagEnd = 0;
};

struct PartSizes_t {
  // A run ends with the first point that makes it this long (0: from the
  // file's size and the threads), or with its segment's points; a shorter
  // one at a segment's end stays in the rest.
  std::size_t runBytes = 0;
  std::size_t fewestRunBytes = 0;
  // A smaller file is read whole.
  std::size_t fewestFileBytes = 0;
};

// Scans the file's bytes for runs, handing each to `found` in file order;
// false when the file is not to be read in parts (what was found is then
// of no use).
bool FindRuns(std::string_view bytes, const PartSizes_t& sizes, const std::function<void(const Run_t&)>& found);

// The document of the GPX 1.1 file at path read in parts with runThreads
// threads besides this one; null when it is to be read whole instead.
std::unique_ptr<DocumentIntf_t> ReadInParts(const std::wstring& path, const PartSizes_t& sizes,
                                            unsigned runThreads);
// The same with the sizes and threads for the file and the usable cores:
// null on one core.
std::unique_ptr<DocumentIntf_t> ReadInParts(const std::wstring& path);

}  // namespace gpxex::impl
