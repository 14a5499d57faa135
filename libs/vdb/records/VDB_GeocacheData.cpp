/*
 * Stores a geocache description in a document stream as one run of fields and reads it back. Write
 * and Read must list the fields in exactly the same order, because nothing written here marks
 * where a field starts. Lists go through WriteList and ReadList, which put a count before the
 * elements and nest for the grouped logs and travelbugs. Read collects into a separate object and
 * takes it over only at the end.
 */
#include "vdb/records/VDB_GeocacheData.h"

#include "bin/BIN_ostream.h"
#include "geo/GEO_Stream.h"
#include "vdb/records/VDB_StreamForms.h"

namespace vdb {

namespace {
constexpr std::uint16_t kFormatVersionGeocache = 111;

// The least bytes an element of each list takes, for the count checks.
constexpr std::uint32_t kMinPairBytes = 2;
// A text of at least one byte and the flag byte.
constexpr std::uint32_t kMinFlaggedBytes = 2;
constexpr std::uint32_t kMinPositionBytes = 9;
// Three optional texts of at least one byte each and the four-byte counts of three empty lists: 3
// + 12 = 15. A field added to the log changes this sum.
constexpr std::uint32_t kMinLogBytes = 15;
constexpr std::uint32_t kMinTravelbugBytes = 3;
// An empty group is nothing but its own 32-bit count.
constexpr std::uint32_t kMinGroupBytes = 4;

// The count comes first, so an empty list still takes four bytes. The callback writes one element
// and may call WriteList again for a list inside it.
template <class T, class WriteOne>
void WriteList(DocContext_t& context, const std::vector<T>& list, WriteOne writeOne) {
  context.GetOutput() << static_cast<std::uint32_t>(list.size());
  for (const T& element : list) writeOne(element);
}

// Reads a counted list; a failed element ends it with the stream failed.
template <class T, class ReadOne>
void ReadList(DocContext_t& context, std::vector<T>& list, std::uint32_t minBytes, ReadOne readOne) {
  const std::uint32_t count = ReadCount(context, minBytes);
  // The stream is tested before each element, so a count larger than the data ends at the first
  // failure instead of running to its full length.
  for (std::uint32_t i = 0; i < count && context.GetInput().good(); ++i) {
    // A new element each round, so an absent optional or empty list cannot keep something from the
    // element before.
    T element{};
    readOne(element);
    // An element cut short is dropped, but those before it stay in the list. Callers therefore
    // have to test the stream before they use the result. A failure in an inner list also drops
    // the outer element that holds it, since both share the stream.
    if (context.GetInput().good()) list.push_back(std::move(element));
  }
}

void WritePairs(DocContext_t& context, const std::vector<GeocacheData_t::TextPair_t>& pairs) {
  WriteList(context, pairs, [&](const GeocacheData_t::TextPair_t& p) {
    WriteText(p.first, context);
    WriteText(p.second, context);
  });
}
void ReadPairs(DocContext_t& context, std::vector<GeocacheData_t::TextPair_t>& pairs) {
  ReadList(context, pairs, kMinPairBytes, [&](GeocacheData_t::TextPair_t& p) {
    ReadText(p.first, context);
    ReadText(p.second, context);
  });
}

void WriteFlagged(DocContext_t& context, const std::vector<GeocacheData_t::FlaggedText_t>& list) {
  WriteList(context, list, [&](const GeocacheData_t::FlaggedText_t& p) {
    WriteText(p.first, context);
    context.GetOutput() << std::uint8_t{p.second ? std::uint8_t{1} : std::uint8_t{0}};
  });
}
void ReadFlagged(DocContext_t& context, std::vector<GeocacheData_t::FlaggedText_t>& list) {
  ReadList(context, list, kMinFlaggedBytes, [&](GeocacheData_t::FlaggedText_t& p) {
    ReadText(p.first, context);
    std::uint8_t flag = 0;
    context.GetInput() >> flag;
    // Any value but zero counts as set, so a stored 5 is written back as 1.
    p.second = flag != 0;
  });
}
}  // namespace

void GeocacheData_t::Write(DocContext_t& context) const {
  if (context.GetFormatVersion() < kFormatVersionGeocache) return;
  bin::ostream& out = context.GetOutput();
  const unsigned dataVersion = context.GetDataVersion();
  WriteOptionalText(context, name);
  WriteOptionalText(context, placedBy);
  WritePairs(context, owners);
  WriteOptionalText(context, type);
  WriteOptionalText(context, container);
  WriteOptionalText(context, difficulty);
  WriteOptionalText(context, difficulty);
  WriteOptionalText(context, terrain);
  WriteOptionalText(context, country);
  WriteOptionalText(context, state);
  WriteFlagged(context, shortDescriptions);
  WriteFlagged(context, longDescriptions);
  WriteOptionalText(context, encodedHints);
  // Two counts precede the first log: one group of two logs is written as 1, then 2, then the
  // fields of both logs.
  WriteList(context, logs, [&](const std::vector<Log_t>& group) {
    WriteList(context, group, [&](const Log_t& log) {
      WriteOptionalText(context, log.date);
      WriteOptionalText(context, log.type);
      WritePairs(context, log.finders);
      WritePairs(context, log.texts);
      WriteList(context, log.waypoints,
                [&](const geo::Position_t& position) { geo::WritePosition(out, dataVersion, position); });
      WriteOptionalText(context, log.id);
    });
  });
  WriteList(context, travelbugs, [&](const std::vector<Travelbug_t>& group) {
    WriteList(context, group, [&](const Travelbug_t& bug) {
      WriteOptionalText(context, bug.name);
      WriteText(bug.id, context);
      WriteText(bug.ref, context);
    });
  });
  WriteText(id, context);
  WriteText(available, context);
  WriteText(archived, context);
}

void GeocacheData_t::Read(DocContext_t& context) {
  // Below format version 111 this stays at its defaults and still replaces the object at the end,
  // so old contents do not survive reading an older document.
  GeocacheData_t data;
  if (context.GetFormatVersion() >= kFormatVersionGeocache) {
    bin::istream& in = context.GetInput();
    const unsigned dataVersion = context.GetDataVersion();
    ReadOptionalText(context, data.name);
    ReadOptionalText(context, data.placedBy);
    ReadPairs(context, data.owners);
    ReadOptionalText(context, data.type);
    ReadOptionalText(context, data.container);
    ReadOptionalText(context, data.difficulty);
    ReadOptionalText(context, data.difficulty);
    ReadOptionalText(context, data.terrain);
    ReadOptionalText(context, data.country);
    ReadOptionalText(context, data.state);
    ReadFlagged(context, data.shortDescriptions);
    ReadFlagged(context, data.longDescriptions);
    ReadOptionalText(context, data.encodedHints);
    ReadList(context, data.logs, kMinGroupBytes, [&](std::vector<Log_t>& group) {
      ReadList(context, group, kMinLogBytes, [&](Log_t& log) {
        ReadOptionalText(context, log.date);
        ReadOptionalText(context, log.type);
        ReadPairs(context, log.finders);
        ReadPairs(context, log.texts);
        ReadList(context, log.waypoints, kMinPositionBytes,
                 [&](geo::Position_t& position) { geo::ReadPosition(in, dataVersion, position); });
        ReadOptionalText(context, log.id);
      });
    });
    ReadList(context, data.travelbugs, kMinGroupBytes, [&](std::vector<Travelbug_t>& group) {
      ReadList(context, group, kMinTravelbugBytes, [&](Travelbug_t& bug) {
        ReadOptionalText(context, bug.name);
        ReadText(bug.id, context);
        ReadText(bug.ref, context);
      });
    });
    ReadText(data.id, context);
    ReadText(data.available, context);
    ReadText(data.archived, context);
    // Leaves the object as it was; the partly filled data is thrown away.
    if (!in.good()) return;
  }
  *this = std::move(data);
}

}  // namespace vdb
