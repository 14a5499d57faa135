/*
 * Stamps entries, keeps them in memory and mirrors them to a text file once one is open. Note and
 * Fault only fill in an entry; Add does the stamping, writing and storing for both. Readers get
 * copies made under the mutex, so they can run while other threads add, and Text uses the same
 * Line formatter as the file.
 */
#include "devsim/DevSimLog.h"

#include <cinttypes>

namespace devsim {

const char* DirName(Dir dir) {
  switch (dir) {
    case Dir::ToHost: return "dev>host";
    case Dir::FromHost: return "host>dev";
    default: return "-";
  }
}

Log::Log() : start_(std::chrono::steady_clock::now()) {}

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::WriteTo(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The new file is opened before the old one is closed, so a failure leaves the current one in
  // use. Mode "w" empties an existing file, and entries added earlier are not copied into it.
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  if (file_) std::fclose(file_);
  file_ = file;
  return true;
}

std::int64_t Log::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void Log::Add(LogEntry entry) {
  // Zero stands for "not stamped yet"; a time the caller set is kept. The end is then raised to
  // the start, so no stored entry ends before it begins.
  if (entry.micros == 0) entry.micros = Now();
  if (entry.endMicros < entry.micros) entry.endMicros = entry.micros;
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    std::string line = Line(entry);
    std::fprintf(file_, "%s\n", line.c_str());
    // Flushed per line, so the file is up to date even if the process is killed.
    std::fflush(file_);
  }
  entries_.push_back(std::move(entry));
}

void Log::Note(const std::string& text, Dir dir, int id) {
  LogEntry entry;
  entry.layer = "note";
  entry.dir = dir;
  entry.id = id;
  entry.text = text;
  Add(std::move(entry));
}

void Log::Fault(const std::string& text, Dir dir, int id) {
  LogEntry entry;
  entry.layer = "fault";
  entry.dir = dir;
  entry.id = id;
  entry.text = text;
  Add(std::move(entry));
}

std::vector<LogEntry> Log::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

// keep runs with the mutex held and must not call back into this log, since std::mutex is not
// recursive.
std::vector<LogEntry> Log::Select(const std::function<bool(const LogEntry&)>& keep) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LogEntry> out;
  for (const auto& entry : entries_)
    if (keep(entry)) out.push_back(entry);
  return out;
}

std::vector<LogEntry> Log::Of(const std::string& layer, Dir dir) const {
  return Select([&](const LogEntry& e) { return e.layer == layer && (dir == Dir::None || e.dir == dir); });
}

std::string Log::Line(const LogEntry& entry) {
  char head[96];
  // 1500000 microseconds print as "  1.500000"; the fixed widths keep the columns aligned.
  std::snprintf(head, sizeof head, "%10.6f %-8s %-6s", static_cast<double>(entry.micros) / 1e6, DirName(entry.dir),
                entry.layer.c_str());
  std::string line = head;
  if (entry.id >= 0) line += " id=" + std::to_string(entry.id);
  if (entry.baud) line += " baud=" + std::to_string(entry.baud);
  if (entry.endMicros > entry.micros) {
    char until[48];
    std::snprintf(until, sizeof until, " until=%.6f", static_cast<double>(entry.endMicros) / 1e6);
    line += until;
  }
  if (!entry.data.empty() || entry.layer == "bytes" || entry.layer == "frame" || entry.layer == "usb")
    line += " [" + Hex(entry.data) + "]";
  if (!entry.text.empty()) line += " " + entry.text;
  return line;
}

std::string Log::Text() const {
  std::string text;
  // Entries locks and copies, so the formatting runs unlocked; taking the mutex here as well would
  // deadlock.
  for (const auto& entry : Entries()) text += Line(entry) + "\n";
  return text;
}

}  // namespace devsim
