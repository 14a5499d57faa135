#include "devsim/DevSimHandheld.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "devsim/DevSimMapImage.h"

namespace devsim {

namespace {

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::vector<std::uint8_t> U32(std::uint32_t value) {
  std::vector<std::uint8_t> bytes(4);
  PutU32(bytes.data(), value);
  return bytes;
}

// UTF-8 to UTF-16 code units (the texts are the test's own, well formed).
std::vector<std::uint16_t> ToUnits(const std::string& text) {
  std::vector<std::uint16_t> units;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    std::size_t length = 1;
    if (c >= 0xF0) {
      code = c & 0x07;
      length = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      length = 2;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(code));
    }
  }
  return units;
}

// Writes the units into a field, as many as fit, with no zero added when
// the field is full (a reply's text may fill its field).
void PutUnits(std::uint8_t* at, std::size_t fieldUnits, const std::string& text) {
  const std::vector<std::uint16_t> units = ToUnits(text);
  for (std::size_t i = 0; i < units.size() && i < fieldUnits; ++i) {
    at[2 * i] = static_cast<std::uint8_t>(units[i]);
    at[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
}

// The units of a request's text up to its zero within the field.
std::vector<std::uint16_t> GetUnits(const std::uint8_t* at, std::size_t fieldUnits) {
  std::vector<std::uint16_t> units;
  for (std::size_t i = 0; i < fieldUnits; ++i) {
    const auto unit = static_cast<std::uint16_t>(at[2 * i] | (at[2 * i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

void PutNarrow(std::uint8_t* at, std::size_t field, const std::string& text) {
  std::memcpy(at, text.data(), std::min(field, text.size()));
}

}  // namespace

Handheld::Handheld() {
  for (std::size_t i = 0; i < categories.size(); ++i) categories[i] = "Category " + std::to_string(i + 1);
}

void Handheld::SetReply(const std::string& function, Reply reply) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_replies[function] = reply;
}

std::vector<std::pair<std::string, std::size_t>> Handheld::Calls() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_calls;
}

std::vector<std::size_t> Handheld::PointBatches() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_batches;
}

std::vector<std::uint8_t> Handheld::LocationRecord(const HandheldLocation& location) const {
  const auto used = static_cast<std::uint32_t>(location.mapImage.size());
  if (version == 110) {
    std::vector<std::uint8_t> record(556, 0);
    record[0] = location.kind;
    PutU32(record.data() + 4, used);
    PutU32(record.data() + 8, location.freeBytes);
    PutNarrow(record.data() + 12, 32, location.name);
    PutUnits(record.data() + 44, 256, location.path);
    return record;
  }
  std::vector<std::uint8_t> record(76, 0);
  record[0] = location.flag;
  record[1] = location.kind;
  PutU32(record.data() + 4, used);
  PutU32(record.data() + 8, location.freeBytes);
  PutUnits(record.data() + 12, 32, location.name);
  return record;
}

int Handheld::FindLocation(const std::vector<std::uint8_t>& request) const {
  if (version == 110) {
    if (request.size() != 516) return -1;
    const std::vector<std::uint16_t> path = GetUnits(request.data() + 4, 256);
    for (std::size_t i = 0; i < locations.size(); ++i)
      if (ToUnits(locations[i].path) == path) return static_cast<int>(i);
    return -1;
  }
  if (request.size() != 72) return -1;
  const std::vector<std::uint16_t> name = GetUnits(request.data() + 8, 32);
  for (std::size_t i = 0; i < locations.size(); ++i)
    if (locations[i].kind == request[0] && ToUnits(locations[i].name) == name) return static_cast<int>(i);
  return -1;
}

std::int32_t Handheld::Invoke(const std::string& function, const std::vector<std::uint8_t>& input,
                              std::vector<std::uint8_t>& reply) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.emplace_back(function, reply.size());
  const auto mode = m_replies.find(function);
  const Reply how = mode == m_replies.end() ? Reply::Normal : mode->second;
  if (how == Reply::Fail) return kFailure;
  const std::int32_t result = Answer(function, input, reply);
  if (result != 0) return result;
  if (how == Reply::Long) reply.push_back(0x5A);
  if (how == Reply::Short && !reply.empty()) reply.pop_back();
  return 0;
}

std::int32_t Handheld::Answer(const std::string& function, const std::vector<std::uint8_t>& input,
                              std::vector<std::uint8_t>& reply) {
  const bool v110 = version == 110;
  if (function == "GetZelRAPIVersion") {
    reply = U32(static_cast<std::uint32_t>(version));
  } else if (function == "GetUnitInfo") {
    reply.assign(44, 0);
    PutNarrow(reply.data() + 4, 31, description);
    PutU32(reply.data() + 36, static_cast<std::uint32_t>(softwareVersion));
    PutU32(reply.data() + 40, static_cast<std::uint32_t>(productId));
  } else if (function == "GetUnitId") {
    reply = U32(unitId);
  } else if (function == "GetWaypointCount") {
    reply = U32(static_cast<std::uint32_t>(waypoints.size()));
  } else if (function == "GetTrackCount") {
    reply = U32(static_cast<std::uint32_t>(tracks.size()));
  } else if (function == "GetStorageLocations") {
    reply.clear();
    for (const HandheldLocation& location : locations) {
      const std::vector<std::uint8_t> record = LocationRecord(location);
      reply.insert(reply.end(), record.begin(), record.end());
    }
  } else if (function == "GetLocationVDT") {
    const int at = FindLocation(input);
    if (at < 0) return kFailure;
    reply = locations[static_cast<std::size_t>(at)].vdt;
  } else if (function == "GetWaypoint") {
    if (input.size() != 4) return kFailure;
    const std::uint32_t index = GetU32(input.data());
    if (index >= waypoints.size()) return kFailure;
    reply = waypoints[index];
  } else if (function == "PutWaypoint") {
    if (input.size() != (v110 ? 324u : 312u)) return kFailure;
    waypoints.push_back(input);
    reply.assign(1, 0);
  } else if (function == "GetWaypointCategories" && v110) {
    reply.assign(272, 0);
    for (std::size_t i = 0; i < 16; ++i) PutNarrow(reply.data() + 17 * i, 17, categories[i]);
  } else if (function == "PutWaypointCategories" && v110) {
    if (input.size() != 272) return kFailure;
    for (std::size_t i = 0; i < 16; ++i) {
      const char* field = reinterpret_cast<const char*>(input.data() + 17 * i);
      categories[i] = std::string(field, strnlen(field, 17));
    }
    reply.assign(1, 0);
  } else if (function == "GetDevicePCP" && v110) {
    if (!hasProtocols) return kFailure;
    reply.clear();
    for (const auto& [tag, number] : protocols) {
      reply.push_back(static_cast<std::uint8_t>(tag));
      reply.push_back(0);
      reply.push_back(static_cast<std::uint8_t>(number));
      reply.push_back(static_cast<std::uint8_t>(number >> 8));
    }
  } else if (function == "GetTrackDescription") {
    if (input.size() != 4) return kFailure;
    const std::uint32_t index = GetU32(input.data());
    if (index >= tracks.size()) return kFailure;
    const HandheldTrack& track = tracks[index];
    reply.assign(60, 0);
    reply[0] = track.display;
    reply[1] = track.color;
    PutU32(reply.data() + 4, static_cast<std::uint32_t>(track.points.size()));
    PutNarrow(reply.data() + 8, 51, track.name);
  } else if (function == "GetTrackPoints") {
    if (input.size() != 12) return kFailure;
    const std::uint32_t index = GetU32(input.data());
    const std::uint32_t first = GetU32(input.data() + 4);
    const std::uint32_t count = GetU32(input.data() + 8);
    if (index >= tracks.size()) return kFailure;
    const auto& points = tracks[index].points;
    reply.clear();
    for (std::uint64_t i = first; i < points.size() && i < std::uint64_t{first} + count; ++i)
      reply.insert(reply.end(), points[i].begin(), points[i].end());
  } else if (function == "PutTrack") {
    if (input.size() != 60) return kFailure;
    HandheldTrack track;
    track.display = input[0];
    track.color = input[1];
    const char* name = reinterpret_cast<const char*>(input.data() + 8);
    track.name = std::string(name, strnlen(name, 52));
    if (!refusedTrackPrefix.empty() && track.name.rfind(refusedTrackPrefix, 0) == 0) {
      reply.assign(1, 255);
      return 0;
    }
    tracks.push_back(track);
    reply = U32(static_cast<std::uint32_t>(tracks.size() - 1));
  } else if (function == "PutTrackPoints") {
    if (input.size() < 8) return kFailure;
    const std::uint32_t handle = GetU32(input.data());
    const std::uint32_t count = GetU32(input.data() + 4);
    if (handle >= tracks.size() || input.size() != 8 + std::size_t{count} * 24) return kFailure;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::array<std::uint8_t, 24> point{};
      std::copy_n(input.begin() + 8 + static_cast<std::ptrdiff_t>(i) * 24, 24, point.begin());
      tracks[handle].points.push_back(point);
    }
    m_batches.push_back(count);
    reply.assign(1, 1);
  } else {
    return kFailure;
  }
  return 0;
}

std::int32_t Handheld::OpenStream(const std::string& function, const std::vector<std::uint8_t>& input,
                                  std::uint32_t& id) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.emplace_back(function, 0);
  const auto mode = m_replies.find(function);
  if (mode != m_replies.end() && mode->second == Reply::Fail) return kFailure;
  if (function != "OpenLocationForWrite") return kFailure;
  const int at = FindLocation(input);
  if (at < 0) return kFailure;
  Stream stream;
  stream.location = at;
  stream.expected = GetU32(input.data() + (version == 110 ? 0 : 4));
  id = m_nextStream++;
  m_streams[id] = std::move(stream);
  return 0;
}

std::int32_t Handheld::WriteStream(std::uint32_t id, const std::uint8_t* bytes, std::uint32_t count,
                                   std::uint32_t& written) {
  std::lock_guard<std::mutex> lock(m_lock);
  written = 0;
  const auto it = m_streams.find(id);
  if (it == m_streams.end()) return kFailure;
  const auto mode = m_replies.find("Write");
  if (mode != m_replies.end() && mode->second == Reply::Fail) return kFailure;
  written = streamTakes == 0 ? count : std::min(count, streamTakes);
  it->second.bytes.insert(it->second.bytes.end(), bytes, bytes + written);
  return 0;
}

void Handheld::ReleaseStream(std::uint32_t id) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_streams.find(id);
  if (it == m_streams.end()) return;
  Stream& stream = it->second;
  // Only a whole map set replaces the one there.
  if (stream.bytes.size() == stream.expected) {
    HandheldLocation& location = locations[static_cast<std::size_t>(stream.location)];
    location.mapImage = std::move(stream.bytes);
    // The map application keeps the new set's directory beside it.
    const std::optional<Bytes> directory =
        ImageFile(Bytes(location.mapImage.begin(), location.mapImage.end()), kMapSetDirectoryName);
    location.vdt.clear();
    if (directory) location.vdt.assign(directory->begin(), directory->end());
  }
  m_streams.erase(it);
}

}  // namespace devsim
