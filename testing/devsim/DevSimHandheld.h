#pragma once
// A Pocket PC's handheld map library as the remote API's calls reach it:
// the unit information, the storage locations (both record forms, each with
// a map image and its "VARDENTI.VDT"), waypoints, categories, tracks and the
// stream that brings a new map set, with long, short and failing replies on
// request. It is written from the record layouts alone and knows nothing of
// the program's handheld layer.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devsim {

// One storage location.
struct HandheldLocation {
  std::uint8_t flag = 0;
  std::uint8_t kind = 1;
  std::uint32_t freeBytes = 0;
  // UTF-8; the name of version 100 records (UTF-16) and of version 110
  // records (narrow text).
  std::string name;
  // UTF-8; version 110 records only.
  std::string path;
  std::vector<std::uint8_t> mapImage;
  // The "VARDENTI.VDT" of the map set; a whole new map image brings its own.
  std::vector<std::uint8_t> vdt;
};

struct HandheldTrack {
  std::uint8_t display = 1;
  std::uint8_t color = 0;
  std::string name;
  std::vector<std::array<std::uint8_t, 24>> points;
};

class Handheld {
 public:
  enum class Reply { Normal, Long, Short, Fail };
  static constexpr std::int32_t kFailure = static_cast<std::int32_t>(0x80004005);

  Handheld();

  // The state; the caller sets it up before the calls begin (under Lock
  // while calls may run).
  std::int32_t version = 100;
  std::string description = "Korvex Zel Pro";
  std::uint32_t unitId = 3456789012u;
  std::int32_t productId = 1234;
  std::int32_t softwareVersion = 310;
  std::vector<HandheldLocation> locations;
  std::vector<std::vector<std::uint8_t>> waypoints;  // blocks as given
  std::array<std::string, 16> categories;
  std::vector<HandheldTrack> tracks;
  // Protocol entries (tag, number); without them GetDevicePCP fails.
  std::vector<std::pair<char, std::uint16_t>> protocols;
  bool hasProtocols = false;
  // Bytes one stream write takes at most (0: all).
  std::uint32_t streamTakes = 0;
  // Track headers whose name starts with this are refused (reply handle).
  std::string refusedTrackPrefix;

  // How a function answers from now on.
  void SetReply(const std::string& function, Reply reply);

  // The handler calls. reply comes in with the size offered.
  std::int32_t Invoke(const std::string& function, const std::vector<std::uint8_t>& input,
                      std::vector<std::uint8_t>& reply);
  std::int32_t OpenStream(const std::string& function, const std::vector<std::uint8_t>& input, std::uint32_t& id);
  std::int32_t WriteStream(std::uint32_t id, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written);
  void ReleaseStream(std::uint32_t id);

  // (function, bytes offered) of every call so far.
  std::vector<std::pair<std::string, std::size_t>> Calls() const;
  // Points sent per PutTrackPoints, in order.
  std::vector<std::size_t> PointBatches() const;
  std::mutex& Lock() { return m_lock; }

  // The whole record of a location in the version's form.
  std::vector<std::uint8_t> LocationRecord(const HandheldLocation& location) const;

 private:
  struct Stream {
    int location = -1;
    std::uint32_t expected = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::int32_t Answer(const std::string& function, const std::vector<std::uint8_t>& input,
                      std::vector<std::uint8_t>& reply);
  int FindLocation(const std::vector<std::uint8_t>& request) const;

  mutable std::mutex m_lock;
  std::map<std::string, Reply> m_replies;
  std::vector<std::pair<std::string, std::size_t>> m_calls;
  std::vector<std::size_t> m_batches;
  std::map<std::uint32_t, Stream> m_streams;
  std::uint32_t m_nextStream = 1;
};

}  // namespace devsim
