#include "gpxex/impl/GPXEX_Parts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

#include "fil/FIL_File.h"
#include "glo/GLO_Time.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_TrackPointStream.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "gpxex/impl/GPXEX_XmlText.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_System.h"
#include "xml/XML_Streams.h"

namespace gpxex::impl {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Utf8PartTarget() {
  std::string target;
  for (const char16_t c : TrackPointStream_t::kPartTarget) target += static_cast<char>(c);
  return target;
}

// The scan of a file's markup: every tag, comment, CDATA section and
// processing instruction is passed over as the parser would pass it, so
// that a run found begins and ends where elements of the segment do, and
// never inside a comment or a value. It decides nothing else: the parser
// still checks every byte of the file, in the rest or in a run.
class RunFinder_t {
 public:
  RunFinder_t(std::string_view bytes, const PartSizes_t& sizes, const std::function<void(const Run_t&)>& found)
      : m_bytes(bytes), m_sizes(sizes), m_found(found), m_partTarget(Utf8PartTarget()) {}

  bool Find() {
    std::size_t at = m_bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    // Wider encodings (UTF-16, UTF-32, EBCDIC) announce themselves by
    // their first bytes; the scan reads UTF-8 (and ASCII) alone.
    const std::string_view start = m_bytes.substr(at, 2);
    if (start.size() < 2 || start[0] == '\0' || start[1] == '\0' || start == "\xFE\xFF" || start == "\xFF\xFE" ||
        start == "\x4C\x6F")
      return false;
    const XmlDeclaration_t declaration = FindDeclaredEncoding(m_bytes, at);
    if (declaration.hasEncoding) {
      std::string name(m_bytes.substr(declaration.valueBegin, declaration.valueEnd - declaration.valueBegin));
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (name != "UTF-8" && name != "UTF8") return false;
    }
    const std::size_t n = m_bytes.size();
    while (at < n) {
      const void* found = std::memchr(m_bytes.data() + at, '<', n - at);
      if (found == nullptr) break;
      const std::size_t tag = static_cast<std::size_t>(static_cast<const char*>(found) - m_bytes.data());
      if (tag + 1 >= n) return false;
      const char kind = m_bytes[tag + 1];
      std::size_t next = 0;
      if (kind == '!')
        next = PassDeclaration(tag);
      else if (kind == '?')
        next = PassInstruction(tag);
      else if (kind == '/')
        next = EndTag(tag);
      else
        next = StartTag(tag);
      if (next == kRefused) return false;
      at = next;
    }
    return m_rootSeen && m_depth == 0;
  }

 private:
  static constexpr std::size_t kRefused = std::string_view::npos;

  struct Open_t {
    std::size_t tagBegin = 0, tagEnd = 0;
    std::string_view name;
  };

  // A comment or CDATA section; anything else of the kind (a document
  // type above all, whose entities and defaults change what follows) is
  // refused.
  std::size_t PassDeclaration(std::size_t tag) const {
    const std::string_view rest = m_bytes.substr(tag);
    std::string_view end;
    std::size_t from = 0;
    if (rest.substr(0, 4) == "<!--") {
      end = "-->", from = 4;
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      end = "]]>", from = 9;
    } else {
      return kRefused;
    }
    const std::size_t close = m_bytes.find(end, tag + from);
    return close == std::string_view::npos ? kRefused : close + end.size();
  }

  std::size_t PassInstruction(std::size_t tag) const {
    const std::size_t close = m_bytes.find("?>", tag + 2);
    if (close == std::string_view::npos) return kRefused;
    std::size_t nameEnd = tag + 2;
    while (nameEnd < close && !IsBlank(m_bytes[nameEnd])) ++nameEnd;
    // The file's own instruction of that name would stand for a run.
    if (m_bytes.substr(tag + 2, nameEnd - tag - 2) == m_partTarget) return kRefused;
    return close + 2;
  }

  std::size_t EndTag(std::size_t tag) {
    const void* found = std::memchr(m_bytes.data() + tag + 2, '>', m_bytes.size() - tag - 2);
    if (found == nullptr || m_depth == 0) return kRefused;
    const std::size_t next = static_cast<std::size_t>(static_cast<const char*>(found) - m_bytes.data()) + 1;
    --m_depth;
    if (m_depth == 3 && m_pointOpen) PointEnded(next);
    if (m_depth == 3) m_pointOpen = false;
    if (m_depth == 2 && m_inSegment) {
      EndRun();
      m_inSegment = false;
    }
    return next;
  }

  std::size_t StartTag(std::size_t tag) {
    const std::size_t n = m_bytes.size();
    std::size_t nameEnd = tag + 1;
    while (nameEnd < n && !IsBlank(m_bytes[nameEnd]) && m_bytes[nameEnd] != '/' && m_bytes[nameEnd] != '>') ++nameEnd;
    if (nameEnd == tag + 1) return kRefused;
    // The tag's end, its attribute values passed over whole.
    std::size_t at = nameEnd;
    for (;;) {
      while (at < n && m_bytes[at] != '>' && m_bytes[at] != '"' && m_bytes[at] != '\'') ++at;
      if (at >= n) return kRefused;
      if (m_bytes[at] == '>') break;
      const void* close = std::memchr(m_bytes.data() + at + 1, m_bytes[at], n - at - 1);
      if (close == nullptr) return kRefused;
      at = static_cast<std::size_t>(static_cast<const char*>(close) - m_bytes.data()) + 1;
    }
    const std::size_t tagEnd = at + 1;
    const bool empty = m_bytes[at - 1] == '/';
    const std::string_view name = m_bytes.substr(tag + 1, nameEnd - tag - 1);
    const std::size_t depth = m_depth;
    if (depth == 0) {
      if (m_rootSeen) return kRefused;
      m_rootSeen = true;
      m_rootTagEnd = tagEnd;
      m_rootName = {tag + 1, nameEnd};
    }
    if (depth < m_open.size()) m_open[depth] = {tag, tagEnd, name};
    if (depth == 2) m_inSegment = !empty && m_open[1].name == "trk" && name == "trkseg";
    if (depth == 3 && m_inSegment) {
      m_pointOpen = false;
      if (name == "trkpt") {
        PointStarted(tag);
        if (empty)
          PointEnded(tagEnd);
        else
          m_pointOpen = true;
      } else {
        // Its extensions end the segment's points.
        EndRun();
        m_inSegment = false;
      }
    }
    if (!empty) ++m_depth;
    return tagEnd;
  }

  void PointStarted(std::size_t tag) {
    if (m_runBegin == kRefused) m_runBegin = tag;
  }

  void PointEnded(std::size_t end) {
    if (m_runBegin == kRefused) return;
    m_lastPointEnd = end;
    if (end - m_runBegin >= m_sizes.runBytes) Found(end);
  }

  // The segment's points end: a long enough run so far is one.
  void EndRun() {
    if (m_runBegin != kRefused && m_lastPointEnd != kRefused && m_lastPointEnd > m_runBegin &&
        m_lastPointEnd - m_runBegin >= m_sizes.fewestRunBytes)
      Found(m_lastPointEnd);
    m_runBegin = kRefused;
    m_lastPointEnd = kRefused;
  }

  void Found(std::size_t end) {
    Run_t run;
    run.begin = m_runBegin;
    run.end = end;
    run.rootTagEnd = m_rootTagEnd;
    run.rootNameBegin = m_rootName.first;
    run.rootNameEnd = m_rootName.second;
    run.trackTagBegin = m_open[1].tagBegin;
    run.trackTagEnd = m_open[1].tagEnd;
    run.segmentTagBegin = m_open[2].tagBegin;
    run.segmentTagEnd = m_open[2].tagEnd;
    m_found(run);
    m_runBegin = kRefused;
    m_lastPointEnd = kRefused;
  }

  const std::string_view m_bytes;
  const PartSizes_t m_sizes;
  const std::function<void(const Run_t&)>& m_found;
  const std::string m_partTarget;
  std::size_t m_depth = 0;
  bool m_rootSeen = false;
  std::size_t m_rootTagEnd = 0;
  std::pair<std::size_t, std::size_t> m_rootName;
  std::array<Open_t, 3> m_open{};
  // Within a trkseg of a trk, before any child of it but points.
  bool m_inSegment = false;
  bool m_pointOpen = false;
  std::size_t m_runBegin = kRefused;
  std::size_t m_lastPointEnd = kRefused;
};

// The runs of one file, parsed by threads of its own and by the thread
// that asks for a run not yet begun. It holds the file's bytes until every
// run's document and the rest have been made of them: the points read are
// at their most after that.
class RunReader_t : public TrackPointStream_t::PartSource_t {
 public:
  RunReader_t(std::string bytes, const std::wstring& path, unsigned threads)
      : m_file(std::move(bytes)), m_bytes(m_file), m_path(path), m_threads(threads) {}
  RunReader_t(const RunReader_t&) = delete;
  RunReader_t& operator=(const RunReader_t&) = delete;
  ~RunReader_t() override {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_workers) thread.join();
  }

  // A run found; a thread starts for it while fewer than the threads asked
  // for run.
  void Add(const Run_t& run) {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_runs.push_back({run, State_t::kWaiting, false, {}});
    }
    m_changed.notify_one();
    if (m_workers.size() < m_threads) {
      try {
        m_workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // The runs are read by the threads there are, or here.
        m_threads = static_cast<unsigned>(m_workers.size());
      }
    }
  }

  // Every run has been found.
  void AllAdded() {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_allAdded = true;
      ReleaseBytesWhenDone();
    }
    m_changed.notify_all();
  }

  std::size_t Count() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_runs.size();
  }

  // The file's bytes, for the scan and the rest, which are made on the
  // thread that adds the runs.
  std::string_view Bytes() const { return m_bytes; }

  // The rest has been made of the bytes.
  void RestMade() {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_restMade = true;
    ReleaseBytesWhenDone();
  }

  const Run_t& RunAt(std::size_t index) {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_runs.at(index).run;
  }

  bool TakePart(std::size_t index, std::vector<vdb::Trackpoint_t>& points) override {
    std::unique_lock<std::mutex> hold(m_lock);
    if (index >= m_runs.size()) return false;
    // Waiting for the run, this thread reads the next one nobody has begun.
    while (m_runs[index].state != State_t::kRead) {
      if (m_stop) return false;
      if (!ReadNext(hold)) m_changed.wait(hold);
    }
    Entry_t& entry = m_runs[index];
    if (!entry.whole) return false;
    points = std::move(entry.points);
    entry.points.clear();
    entry.points.shrink_to_fit();
    return true;
  }

 private:
  enum class State_t { kWaiting, kReading, kRead };
  struct Entry_t {
    Run_t run;
    State_t state = State_t::kWaiting;
    bool whole = false;
    std::vector<vdb::Trackpoint_t> points;
  };

  void Work() {
    // A document's times are read under one time zone on every thread.
    const glo::LocalOffsetScope_t localOffsets;
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
      if (m_stop) return;
      if (ReadNext(hold)) continue;
      if (m_allAdded) return;
      m_changed.wait(hold);
    }
  }

  void ReleaseBytesWhenDone() {
    if (m_restMade && m_allAdded && m_documentsMade == m_runs.size()) {
      m_bytes = {};
      std::string().swap(m_file);
    }
  }

  // Reads the first run nobody has begun, the lock released meanwhile;
  // false when there is none.
  bool ReadNext(std::unique_lock<std::mutex>& hold) {
    while (m_next < m_runs.size() && m_runs[m_next].state != State_t::kWaiting) ++m_next;
    if (m_stop || m_next >= m_runs.size()) return false;
    const std::size_t index = m_next++;
    m_runs[index].state = State_t::kReading;
    const Run_t run = m_runs[index].run;
    hold.unlock();
    std::vector<vdb::Trackpoint_t> points;
    const bool whole = Read(run, points);
    hold.lock();
    Entry_t& entry = m_runs[index];
    entry.state = State_t::kRead;
    entry.whole = whole;
    entry.points = std::move(points);
    // One run that fails ends the reading in parts: the rest is not begun.
    if (!whole) m_stop = true;
    m_changed.notify_all();
    return true;
  }

  // The run parsed as the document of its segment alone.
  bool Read(const Run_t& run, std::vector<vdb::Trackpoint_t>& points) {
    try {
      const std::string_view rootName = m_bytes.substr(run.rootNameBegin, run.rootNameEnd - run.rootNameBegin);
      std::string text;
      text.reserve(run.rootTagEnd + (run.trackTagEnd - run.trackTagBegin) +
                   (run.segmentTagEnd - run.segmentTagBegin) + (run.end - run.begin) + rootName.size() + 24);
      text.append(m_bytes.substr(0, run.rootTagEnd));
      text.append(m_bytes.substr(run.trackTagBegin, run.trackTagEnd - run.trackTagBegin));
      text.append(m_bytes.substr(run.segmentTagBegin, run.segmentTagEnd - run.segmentTagBegin));
      text.append(m_bytes.substr(run.begin, run.end - run.begin));
      text.append("</trkseg></trk></");
      text.append(rootName);
      text.append(">");
      {
        const std::lock_guard<std::mutex> hold(m_lock);
        ++m_documentsMade;
        ReleaseBytesWhenDone();
      }
      xml::IStringStream_t input(std::move(text), m_path, {});
      TrackPointStream_t stream;
      stream.ReadAsPart();
      const xml::Reader_t reader(input, MakeSchemaSet(), xml::Doctype_t::kAllowed, &stream);
      return stream.TakePart(points);
    } catch (...) {
      // Whatever failed is found again, and told, when the file is read
      // whole.
      return false;
    }
  }

  std::string m_file;
  std::string_view m_bytes;
  const std::wstring m_path;
  unsigned m_threads;
  std::mutex m_lock;
  std::condition_variable m_changed;
  // Entries stay where they are as runs are added.
  std::deque<Entry_t> m_runs;
  std::size_t m_next = 0;
  bool m_allAdded = false;
  bool m_stop = false;
  // Runs whose documents have been made, and whether the rest has been.
  std::size_t m_documentsMade = 0;
  bool m_restMade = false;
  std::vector<std::thread> m_workers;
};

// The file with each run replaced by the instruction that stands for it.
std::string MakeRest(std::string_view bytes, RunReader_t& runs, std::size_t count) {
  const std::string target = Utf8PartTarget();
  std::string rest;
  std::size_t runBytes = 0;
  for (std::size_t i = 0; i < count; ++i) runBytes += runs.RunAt(i).end - runs.RunAt(i).begin;
  rest.reserve(bytes.size() - runBytes + count * (target.size() + 16));
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Run_t& run = runs.RunAt(i);
    rest.append(bytes.substr(at, run.begin - at));
    rest.append("<?").append(target).append(" ").append(std::to_string(i)).append("?>");
    at = run.end;
  }
  rest.append(bytes.substr(at));
  return rest;
}

// Tracks come last in a GPX file: one whose end holds no point is not worth
// reading into memory and scanning. Asked of the file's last bytes alone.
bool EndsWithPoints(fil::File_t& file) {
  constexpr std::uint32_t kTail = 64 * 1024;
  const std::uint32_t size = file.GetSize();
  const std::uint32_t from = size > kTail ? size - kTail : 0;
  std::string tail(size - from, '\0');
  if (file.ReadAt(from, tail.data(), static_cast<std::uint32_t>(tail.size())) != tail.size()) return false;
  return tail.find("</trkpt>") != std::string::npos || tail.find("<trkpt") != std::string::npos;
}

}  // namespace

bool FindRuns(std::string_view bytes, const PartSizes_t& sizes, const std::function<void(const Run_t&)>& found) {
  return RunFinder_t(bytes, sizes, found).Find();
}

std::unique_ptr<DocumentIntf_t> ReadInParts(const std::wstring& path, const PartSizes_t& sizes,
                                            unsigned runThreads) {
  // Past this the whole file held in memory costs more than it saves.
  constexpr std::size_t kMostFileBytes = std::size_t{1} << 30;
  try {
    std::string bytes;
    {
      fil::File_t file(path, 0, 0);
      const std::size_t size = file.GetSize();
      if (size < sizes.fewestFileBytes || size > kMostFileBytes || !EndsWithPoints(file)) return nullptr;
      bytes.resize(size);
      if (file.ReadAt(0, bytes.data(), static_cast<std::uint32_t>(size)) != size) return nullptr;
    }
    PartSizes_t runSizes = sizes;
    // About eight runs a thread, so that the threads end close together.
    if (runSizes.runBytes == 0)
      runSizes.runBytes = std::clamp<std::size_t>(bytes.size() / ((runThreads + 1) * 8), 256u << 10, 8u << 20);

    // The times of the rest are read under the same zone as the runs'.
    const glo::LocalOffsetScope_t localOffsets;
    RunReader_t runs(std::move(bytes), path, runThreads);
    if (!FindRuns(runs.Bytes(), runSizes, [&runs](const Run_t& run) { runs.Add(run); })) return nullptr;
    const std::size_t count = runs.Count();
    if (count == 0) return nullptr;
    std::string rest = MakeRest(runs.Bytes(), runs, count);
    // Released once the last run's document has been made as well.
    runs.AllAdded();
    runs.RestMade();

    TrackPointStream_t stream;
    stream.ReadPartsFrom(runs);
    xml::IStringStream_t input(std::move(rest), path, {});
    const xml::Reader_t reader(input, MakeSchemaSet(), xml::Doctype_t::kAllowed, &stream);
    const xml::DomElement_t root = reader.GetDocumentElement();
    if (root.GetNamespaceURI().GetOrEmpty() != kGpx11Namespace || !stream.RestWhole(count)) return nullptr;
    return MakeDocument11(*root.Get(), stream);
  } catch (...) {
    // Read whole, the file meets whatever failed here again, and tells it
    // as it always has.
    return nullptr;
  }
}

std::unique_ptr<DocumentIntf_t> ReadInParts(const std::wstring& path) {
  const unsigned cores = win::GetUsableProcessorCount();
  if (cores < 2) return nullptr;
  PartSizes_t sizes;
  sizes.fewestFileBytes = 4u << 20;
  sizes.fewestRunBytes = 64u << 10;
  return ReadInParts(path, sizes, cores - 1);
}

}  // namespace gpxex::impl
