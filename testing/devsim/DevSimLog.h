#pragma once
// A time-stamped record of everything that crossed the simulated link: the
// line bytes, the frames and USB packets, the packets the receiver handled,
// the faults it injected and its own notes. Written from the link threads,
// read by tests and, when a file is named, written out line by line.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"

namespace devsim {

enum class Dir { None, ToHost, FromHost };

const char* DirName(Dir dir);

struct LogEntry {
  std::int64_t micros = 0;     // since the log was made (steady clock)
  std::int64_t endMicros = 0;  // paced bytes: when the last one crosses
  Dir dir = Dir::None;
  // "bytes", "frame", "usb", "packet", "fault", "note"; "pacing": a paced
  // byte that went out late (micros its slot, endMicros when it went out)
  std::string layer;
  int id = -1;        // frame or packet id, -1 when none
  Bytes data;
  std::uint32_t baud = 0;  // serial bytes: the slave's line rate then
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Also writes each entry as a text line to path; false when it cannot be
  // opened.
  bool WriteTo(const std::string& path);

  std::int64_t Now() const;
  void Add(LogEntry entry);
  void Note(const std::string& text, Dir dir = Dir::None, int id = -1);
  void Fault(const std::string& text, Dir dir, int id);

  std::vector<LogEntry> Entries() const;
  std::vector<LogEntry> Select(const std::function<bool(const LogEntry&)>& keep) const;
  // Entries of one layer and direction (Dir::None: either direction).
  std::vector<LogEntry> Of(const std::string& layer, Dir dir = Dir::None) const;
  std::string Text() const;
  static std::string Line(const LogEntry& entry);

 private:
  std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  std::FILE* file_ = nullptr;
};

}  // namespace devsim
