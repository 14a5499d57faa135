// A file read in parts, its runs of points parsed side by side, gives what
// the parse of the whole file gives, in every field: generated files of
// every form a segment and its points take, walked in a seeded random order
// with run lengths from one point to many and one to three threads. The
// runs the scan finds begin and end where the generator put point elements,
// never inside a comment, a value or a text. A file the reading in parts
// cannot vouch for is left to the whole parse, which refuses it as it
// always has.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GpxBenchFile.h"
#include "GpxexImport.h"
#include "GpxexTestFiles.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/impl/GPXEX_Parts.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace {

// The parse of the whole file, as File Open made it before files were read
// in parts.
std::unique_ptr<gpxex::DocumentIntf_t> ReadWhole(const std::filesystem::path& path) {
  xml::IFileStream_t stream(glo::FromUtf8(path.string()));
  return gpxex::ParseDocument(stream);
}

std::string DoubleBits(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// What a track keeps beside its points: its chunks' sizes, summaries and
// leg lengths, and the whole track's summary, each double as its bits.
std::string TrackFacts(const vdb::Database_t& database) {
  std::string facts;
  auto summary = [&facts](const vdb::TrackSummary_t& s) {
    facts += " n" + std::to_string(s.count) + " l" + DoubleBits(s.length) + " a" + DoubleBits(s.areaSum) + " b" +
             std::to_string(s.minLatitude) + "," + std::to_string(s.maxLatitude) + " d" +
             (s.duration.IsSet() ? DoubleBits(s.duration.Get().GetSeconds()) : std::string("-"));
  };
  for (const auto& [key, track] : database.GetTracks()) {
    facts += "track " + std::to_string(track.GetPointCount()) + ":";
    summary(track.GetSummary());
    for (const vdb::Track_t::Chunk_t& chunk : track.GetChunks()) {
      facts += "\n chunk " + std::to_string(chunk.GetPoints().size());
      summary(chunk.GetSummary());
      for (const double leg : chunk.GetLegLengths()) facts += " " + DoubleBits(leg);
    }
    facts += "\n";
  }
  return facts;
}

// Every field the document puts into a database: the records' bytes, the
// polylines and the tracks' statistics.
std::string StoredFields(const gpxex::DocumentIntf_t& document) {
  std::string polylines, facts;
  std::string outcome = gpxtest::Outcome([&](vdb::Database_t& db) {
    document.ToDatabase(db);
    polylines = gpxtest::PolylineBytes(db);
    facts = TrackFacts(db);
  });
  return outcome + "\npolylines " + polylines + "\n" + facts;
}

// A generated file and, for each of its point elements, where the element
// stands and in which segment.
struct Generated_t {
  std::string bytes;
  struct Point_t {
    std::size_t begin, end, segment;
    bool plain;  // named trkpt without a prefix
  };
  std::vector<Point_t> points;
  // Of each segment: its start tag and its track's, and the offset of its
  // first child other than a point (npos for none).
  struct Segment_t {
    std::size_t trackTagBegin, trackTagEnd, tagBegin, tagEnd, other;
  };
  std::vector<Segment_t> segments;
};

const std::string kRunsRoot = gpxtest::kGpx11Open + " xmlns:g=\"http://www.topografix.com/GPX/1/1\" xmlns:t=\"" +
                          gpxtest::kTpxV1 + "\" xmlns:o=\"urn:other\">";

// A file of tracks of every form, picked by the seed.
Generated_t GenerateFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> declarations = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<?xml version=\"1.0\"?>\n", "",
      "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- <gpx> -->\n"};
  const std::vector<std::string> opens = {"<trkpt", "<trkpt\n ", "<trkpt xmlns=\"http://www.topografix.com/GPX/1/1\""};
  const std::vector<std::string> positions = {" lat=\"45.5\" lon=\"-110.25\"", " lat='12.000001' lon='0'",
                                              " lon=\"179.999999999\" lat=\"-89.5\"", "\tlat=\"1\"\nlon=\"2\" "};
  const std::vector<std::string> contents = {
      "",
      "<ele>1000.25</ele><time>2009-08-11T13:46:40Z</time>",
      "<ele>-12</ele>",
      "<time>2009-08-11T13:46:40</time>",
      "<time>2009-08-11T13:46:40.125+05:30</time>",
      "<ele>7</ele><time>2009-08-11T13:46:4&#48;Z</time><name>a&gt;b&lt;/trkpt&gt;</name>",
      "<desc><![CDATA[</trkpt><trkpt lat=\"1\" lon=\"1\">]]></desc>",
      "<link href=\"http://example.com/?a=1&amp;b=>\"><text>L</text></link>",
      "<ele>3<!-- </trkpt> -->4</ele>",
      "<extensions><t:TrackPointExtension><t:hr>130</t:hr><t:cad>88</t:cad></t:TrackPointExtension></extensions>",
      "<extensions><o:any o:a=\"'>'\">text<o:inner/></o:any></extensions>",
      "<extensions><q:x/></extensions>",
  };
  const std::vector<std::string> between = {
      "", "\n", " \t ", "<!-- <trkpt lat=\"9\" lon=\"9\"></trkpt> -->", "<?pi <trkpt lat=\"9\" lon=\"9\"/>?>", "\n  "};

  Generated_t file;
  std::string& text = file.bytes;
  text = declarations[pick(declarations.size())] + kRunsRoot;
  if (pick(2) == 0) text += "<metadata><name>M</name></metadata>";
  for (std::size_t i = pick(4); i > 0; --i) text += "<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt>";
  if (pick(2) == 0) text += "<rte><name>R</name><rtept lat=\"1\" lon=\"2\"/></rte>";
  const std::size_t tracks = 1 + pick(4);
  for (std::size_t t = 0; t < tracks; ++t) {
    const bool last = t + 1 == tracks;
    const std::size_t trackTagBegin = text.size();
    text += pick(3) == 0 ? "<trk xmlns:q=\"urn:q\">" : "<trk>";
    const std::size_t trackTagEnd = text.size();
    if (pick(2) == 0) text += "<name>T" + std::to_string(t) + "</name>";
    if (pick(3) == 0) text += "<extensions><o:track/></extensions>";
    const std::size_t segments = last ? 1 + pick(3) : pick(4);
    for (std::size_t s = 0; s < segments; ++s) {
      Generated_t::Segment_t segment{trackTagBegin, trackTagEnd, text.size(), 0, std::string::npos};
      text += pick(3) == 0 ? "<trkseg xmlns:q=\"urn:q\">" : "<trkseg>";
      segment.tagEnd = text.size();
      const bool declaresQ = text.compare(segment.tagBegin, 22, "<trkseg xmlns:q=\"urn:q") == 0 ||
                             text.compare(trackTagBegin, 18, "<trk xmlns:q=\"urn:") == 0;
      // The last segment of the file always holds points: the file ends with them.
      const std::size_t count = (last && s + 1 == segments ? 1 : 0) + pick(5) * pick(120);
      for (std::size_t p = 0; p < count; ++p) {
        text += between[pick(between.size())];
        const bool prefixed = pick(40) == 0;
        std::string content = contents[pick(contents.size())];
        if (!declaresQ && content.find("q:") != std::string::npos) content.clear();
        if (prefixed && content.find("<name>") != std::string::npos) content.clear();
        const std::size_t begin = text.size();
        if (content.empty() && !prefixed && pick(2) == 0) {
          text += opens[pick(opens.size())] + positions[pick(positions.size())] + "/>";
        } else {
          text += (prefixed ? std::string("<g:trkpt") : opens[pick(opens.size())]) + positions[pick(positions.size())] +
                  ">" + content + (prefixed ? "</g:trkpt>" : "</trkpt>");
        }
        file.points.push_back({begin, text.size(), file.segments.size(), !prefixed});
      }
      text += between[pick(between.size())];
      if (pick(4) == 0) {
        segment.other = text.size();
        text += "<extensions><o:segment/></extensions>";
      }
      text += "</trkseg>";
      file.segments.push_back(segment);
    }
    text += "</trk>";
  }
  text += "</gpx>\n";
  return file;
}

std::vector<gpxex::impl::Run_t> RunsOf(const std::string& bytes, const gpxex::impl::PartSizes_t& sizes,
                                         bool* planned = nullptr) {
  std::vector<gpxex::impl::Run_t> runs;
  const bool found = gpxex::impl::FindRuns(bytes, sizes, [&runs](const gpxex::impl::Run_t& run) { runs.push_back(run); });
  if (planned) *planned = found;
  return runs;
}

gpxex::impl::PartSizes_t RunSizes(std::size_t runBytes, std::size_t fewestRunBytes) {
  gpxex::impl::PartSizes_t sizes;
  sizes.runBytes = runBytes;
  sizes.fewestRunBytes = fewestRunBytes;
  sizes.fewestFileBytes = 0;
  return sizes;
}

// Each run begins at a point the generator wrote and ends at a later one
// of the same segment, with only unprefixed points of it between and no
// other child of the segment before; it is as long as asked, or as long as
// the shortest kept where the segment's plain points end; its holders are
// its segment's.
void ExpectRunsWhereThePointsAre(const Generated_t& file, const gpxex::impl::PartSizes_t& sizes,
                                 const std::vector<gpxex::impl::Run_t>& runs) {
  std::size_t lastEnd = 0;
  for (const gpxex::impl::Run_t& run : runs) {
    SCOPED_TRACE("run at " + std::to_string(run.begin));
    EXPECT_GE(run.begin, lastEnd);
    lastEnd = run.end;
    const auto first = std::find_if(file.points.begin(), file.points.end(),
                                    [&](const Generated_t::Point_t& p) { return p.begin == run.begin; });
    const auto last = std::find_if(file.points.begin(), file.points.end(),
                                   [&](const Generated_t::Point_t& p) { return p.end == run.end; });
    ASSERT_NE(first, file.points.end());
    ASSERT_NE(last, file.points.end());
    ASSERT_LE(first, last);
    const Generated_t::Segment_t& segment = file.segments[first->segment];
    for (auto p = first; p <= last; ++p) {
      EXPECT_TRUE(p->plain);
      EXPECT_EQ(p->segment, first->segment);
    }
    // Every earlier point of the segment is plain too, and nothing else
    // of the segment stands before the run's end.
    for (auto p = file.points.begin(); p != first; ++p)
      if (p->segment == first->segment) EXPECT_TRUE(p->plain);
    EXPECT_TRUE(segment.other == std::string::npos || segment.other >= run.end);
    const auto next = last + 1;
    const bool segmentsPointsEnd = next == file.points.end() || next->segment != last->segment || !next->plain;
    const std::size_t length = run.end - run.begin;
    EXPECT_TRUE(length >= sizes.runBytes || (segmentsPointsEnd && length >= sizes.fewestRunBytes)) << length;
    EXPECT_EQ(run.trackTagBegin, segment.trackTagBegin);
    EXPECT_EQ(run.trackTagEnd, segment.trackTagEnd);
    EXPECT_EQ(run.segmentTagBegin, segment.tagBegin);
    EXPECT_EQ(run.segmentTagEnd, segment.tagEnd);
    EXPECT_EQ(file.bytes.substr(run.rootNameBegin, run.rootNameEnd - run.rootNameBegin), "gpx");
    EXPECT_EQ(file.bytes[run.rootTagEnd - 1], '>');
  }
}

TEST(ReadInParts, EveryFormOfAFileReadsAsTheWholeParse) {
  // Seeds walked in a shuffled order, each with run lengths and threads of
  // its own, so that neighbouring seeds meet different splits.
  std::vector<std::uint32_t> seeds(60);
  std::iota(seeds.begin(), seeds.end(), 1u);
  std::mt19937 order(20270102u);
  std::shuffle(seeds.begin(), seeds.end(), order);
  const std::size_t runBytes[] = {1, 90, 400, 3000, 40000};
  const std::size_t fewest[] = {0, 1, 300};
  std::size_t readInParts = 0, runsRead = 0;
  for (const std::uint32_t seed : seeds) {
    const Generated_t file = GenerateFile(seed);
    const gpxex::impl::PartSizes_t sizes = RunSizes(runBytes[order() % 5], fewest[order() % 3]);
    const unsigned threads = 1 + order() % 3;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", runs of " + std::to_string(sizes.runBytes) + " bytes, " +
                 std::to_string(threads) + " threads");
    bool planned = false;
    const std::vector<gpxex::impl::Run_t> runs = RunsOf(file.bytes, sizes, &planned);
    EXPECT_TRUE(planned);
    ExpectRunsWhereThePointsAre(file, sizes, runs);

    const std::filesystem::path path = gpxtest::WriteTestFile(file.bytes);
    const std::string whole = StoredFields(*ReadWhole(path));
    ASSERT_EQ(whole.substr(0, 8).find("refused"), std::string::npos) << whole.substr(0, 300);
    const std::unique_ptr<gpxex::DocumentIntf_t> parts =
        gpxex::impl::ReadInParts(glo::FromUtf8(path.string()), sizes, threads);
    if (runs.empty()) {
      EXPECT_EQ(parts, nullptr);
      continue;
    }
    ASSERT_NE(parts, nullptr);
    ++readInParts;
    runsRead += runs.size();
    const std::string inParts = StoredFields(*parts);
    EXPECT_EQ(inParts.substr(0, inParts.find(';')), whole.substr(0, whole.find(';')));
    EXPECT_TRUE(inParts == whole);
    // File Open itself reads it as before.
    EXPECT_TRUE(StoredFields(*gpxtest::OpenFile(path)) == whole);
  }
  // Most of the files hold runs.
  EXPECT_GT(readInParts, seeds.size() / 2) << runsRead << " runs";
}

// The scan passes over what only looks like points, and refuses what it
// cannot read.
TEST(ReadInParts, TheScanFindsPointsAndNothingThatOnlyLooksLikeThem) {
  const std::string point = "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>";
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const struct Case_t {
    const char* what;
    std::string bytes;
    bool planned;
    std::vector<std::string> runs;
  } cases[] = {
      {"points", decl + kRunsRoot + "<trk><trkseg>" + point + point + "</trkseg></trk></gpx>", true, {point + point}},
      {"points in a comment", decl + kRunsRoot + "<trk><trkseg><!--" + point + "-->" + point + "</trkseg></trk></gpx>", true,
       {point}},
      {"a comment between points", decl + kRunsRoot + "<trk><trkseg>" + point + "<!--" + point + "-->" + point +
                                       "</trkseg></trk></gpx>",
       true, {point + "<!--" + point + "-->" + point}},
      {"points in a text", decl + kRunsRoot + "<trk><name>&lt;trkpt/&gt;</name><trkseg>" + point + "</trkseg></trk></gpx>",
       true, {point}},
      {"points in a value", decl + kRunsRoot + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><link href=\"></trkpt><trkpt>\"/>"
                                          "</trkpt></trkseg></trk></gpx>",
       true, {"<trkpt lat=\"1\" lon=\"2\"><link href=\"></trkpt><trkpt>\"/></trkpt>"}},
      {"points in a CDATA section", decl + kRunsRoot + "<trk><trkseg>" + point +
                                        "</trkseg><extensions><![CDATA[<trkseg>" + point + "]]></extensions></trk></gpx>",
       true, {point}},
      {"points after the segment's extensions",
       decl + kRunsRoot + "<trk><trkseg>" + point + "<extensions/>" + point + "</trkseg></trk></gpx>", true, {point}},
      {"points of a segment outside a track", decl + kRunsRoot + "<rte><trkseg>" + point + "</trkseg></rte></gpx>", true, {}},
      {"points deeper down", decl + kRunsRoot + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><extensions>" + point +
                                 "</extensions></trkpt></trkseg></trk></gpx>",
       true, {"<trkpt lat=\"1\" lon=\"2\"><extensions>" + point + "</extensions></trkpt>"}},
      {"a document type", decl + "<!DOCTYPE gpx>" + kRunsRoot + "<trk><trkseg>" + point + "</trkseg></trk></gpx>", false, {}},
      {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + kRunsRoot + "<trk><trkseg>" + point +
                               "</trkseg></trk></gpx>",
       false, {}},
      {"UTF-16", std::string("\xFF\xFE<\0?\0", 6), false, {}},
      {"the instruction that stands for a run", decl + kRunsRoot + "<trk><trkseg>" + point + "<?vardentis-run 0?>" + point +
                                                    "</trkseg></trk></gpx>",
       false, {}},
      {"an unclosed comment", decl + kRunsRoot + "<trk><trkseg>" + point + "<!-- </trkseg></trk></gpx>", false, {}},
      {"an unclosed value", decl + kRunsRoot + "<trk><trkseg><trkpt lat=\"1></trkpt></trkseg></trk></gpx>", false, {}},
      {"more end tags than start tags", decl + kRunsRoot + "</trk></gpx></gpx>", false, {}},
      {"a second root", decl + kRunsRoot + "</gpx>" + kRunsRoot + "</gpx>", false, {}},
      {"a cut file", decl + kRunsRoot + "<trk><trkseg>" + point, false, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    bool planned = false;
    const std::vector<gpxex::impl::Run_t> runs = RunsOf(c.bytes, RunSizes(1u << 20, 1), &planned);
    EXPECT_EQ(planned, c.planned);
    if (!c.planned) continue;
    std::vector<std::string> found;
    for (const gpxex::impl::Run_t& run : runs) found.push_back(c.bytes.substr(run.begin, run.end - run.begin));
    EXPECT_EQ(found, c.runs);
  }
}

// A file with a fault in a run, at a run's edge or in the rest is not read
// in parts; File Open, reading it whole, refuses it as the whole parse does.
TEST(ReadInParts, AFileItCannotVouchForIsLeftToTheWholeParse) {
  std::string points;
  for (int i = 0; i < 400; ++i)
    points += "<trkpt lat=\"1." + std::to_string(i) + "\" lon=\"2\"><ele>" + std::to_string(i) + "</ele></trkpt>\n";
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const struct Case_t {
    const char* what;
    std::string body;
  } cases[] = {
      {"a schema error inside a point", "<trk><trkseg>" + points + "<trkpt lat=\"95\" lon=\"2\"/>" + points +
                                            "</trkseg></trk>"},
      {"a point without longitude", "<trk><trkseg>" + points + "<trkpt lat=\"5\"/>" + points + "</trkseg></trk>"},
      {"an element a point cannot hold", "<trk><trkseg>" + points + "<trkpt lat=\"5\" lon=\"2\"><rtept/></trkpt>" +
                                             points + "</trkseg></trk>"},
      {"a malformed point", "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\"><ele>3</trkpt>" + points +
                                "</trkseg></trk>"},
      {"a mismatched end tag", "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\"></trkpnt>" + points +
                                   "</trkseg></trk>"},
      {"a text among the points", "<trk><trkseg>" + points + "text" + points + "</trkseg></trk>"},
      {"points after the segment's extensions", "<trk><trkseg>" + points + "<extensions/>" + points + "</trkseg></trk>"},
      {"a segment closed and opened again in a point",
       "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\"></trkseg><trkseg></trkpt>" + points + "</trkseg></trk>"},
      {"a schema error after the points", "<trk><trkseg>" + points + "</trkseg></trk><trk><bad/></trk>"},
      {"points before waypoints", "<trk><trkseg>" + points + "</trkseg></trk><wpt lat=\"1\" lon=\"1\"/>"},
      {"a schema error in a waypoint", "<wpt lat=\"95\" lon=\"1\"/><trk><trkseg>" + points + "</trkseg></trk>"},
      {"a track's name after its segments", "<trk><trkseg>" + points + "</trkseg><name>N</name></trk>"},
      {"an unusual name inside a point", "<trk><trkseg>" + points +
                                             "<trkpt lat=\"1\" lon=\"2\"><extensions><o:\xF0\x90\x80\x80/></extensions>"
                                             "</trkpt>" +
                                             points + "</trkseg></trk>"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = decl + kRunsRoot + c.body + "</gpx>\n";
    const std::filesystem::path path = gpxtest::WriteTestFile(bytes);
    // Runs are found, the fault inside one or beside it.
    EXPECT_FALSE(RunsOf(bytes, RunSizes(2000, 1)).empty());
    for (unsigned threads : {1u, 3u})
      EXPECT_EQ(gpxex::impl::ReadInParts(glo::FromUtf8(path.string()), RunSizes(2000, 1), threads), nullptr);
    std::string whole;
    try {
      whole = StoredFields(*ReadWhole(path));
    } catch (const xml::ParseException_t& e) {
      whole = "refused: " + glo::ToUtf8(e.GetMessage());
    } catch (const gpxex::InvalidGpxFile_t& e) {
      whole = "refused: " + glo::ToUtf8(e.GetMessage());
    }
    EXPECT_EQ(whole.substr(0, 8), "refused:");
    const std::string opened = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(path)->ToDatabase(db); });
    EXPECT_EQ(opened.substr(0, 8), "refused:");
  }
}

// File Open reads the benchmark's file in parts when it may use more than
// one core (a quarter of its points, past the size that takes the parts),
// and stores what the whole parse stores; with a fault in the middle of its
// points it gives the whole parse's refusal, naming the same line and column.
TEST(ReadInParts, FileOpenOfALargeFileGivesTheWholeParsesDocumentAndRefusal) {
  const std::filesystem::path path = gpxtest::WriteTestFile("");
  // 800 waypoints, 20 routes, 4 tracks of 25,000 points.
  ASSERT_TRUE(gpxbench::WriteBenchGpx(path.string(), gpxbench::BenchGpxSize_t{800, 20, 4, 25000}));
  ASSERT_GT(std::filesystem::file_size(path), 4u << 20);
  const std::string whole = StoredFields(*ReadWhole(path));
  EXPECT_EQ(whole.substr(0, whole.find(';')), "1000 waypoints, 20 routes, 4 tracks of 100000 points");
  EXPECT_NE(gpxex::impl::ReadInParts(glo::FromUtf8(path.string()), RunSizes(0, 64u << 10), 2), nullptr);
  EXPECT_TRUE(StoredFields(*gpxtest::OpenFile(path)) == whole);

  std::string bytes = vdtest::ReadFileBytes(path);
  const std::size_t middle = bytes.find("<trkpt", bytes.size() / 2);
  ASSERT_NE(middle, std::string::npos);
  bytes.insert(middle, "<trkpt lat=\"95\" lon=\"1\"/>");
  const std::filesystem::path broken = gpxtest::WriteTestFile(bytes);
  std::string refusal;
  try {
    ReadWhole(broken);
  } catch (const xml::ParseException_t& e) {
    refusal = glo::ToUtf8(e.GetMessage());
  }
  ASSERT_FALSE(refusal.empty());
  EXPECT_EQ(gpxex::impl::ReadInParts(glo::FromUtf8(broken.string()), RunSizes(0, 64u << 10), 2), nullptr);
  const std::string opened = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(broken)->ToDatabase(db); });
  EXPECT_EQ(opened, "refused: " + refusal);
}

}  // namespace
