#pragma once
// The debug text log: a switchable, append-only text file to which
// exceptions and the device links write one line per event.
//
// Each line starts with the local time ("13:05:07: "); the first write of a
// run opens the file and writes the "New Run" banner with the date. Logs live
// in the per-user application temporary folder and are created with mode
// 0600, never through a symbolic link; while a log is disabled nothing is
// written and no file is created.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace win {

class DebugServer_t {
 public:
  // The default log "Debug.txt", enabled by the "ShowDebug" setting (see
  // SetShowDebugProvider).
  DebugServer_t();
  // A further log with its own file and switch.
  DebugServer_t(const std::wstring& fileName, bool enabled);
  virtual ~DebugServer_t();
  DebugServer_t(const DebugServer_t&) = delete;
  DebugServer_t& operator=(const DebugServer_t&) = delete;

  bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
  void SetEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }
  // The file; for the default log it is known once the first write opened it.
  std::wstring GetFileName() const;

  // One write per value; wide text is written as UTF-8. A value that ends
  // with "\n" ends the line, so the next write starts a new prefixed line.
  DebugServer_t& operator<<(const char* text);
  DebugServer_t& operator<<(const std::string& text);
  DebugServer_t& operator<<(const std::wstring& text);
  DebugServer_t& operator<<(std::uint16_t value);
  DebugServer_t& operator<<(std::int32_t value);
  DebugServer_t& operator<<(std::uint32_t value);

 protected:
  // Writes the line prefix when the current line has none yet. Called with
  // the log's lock held; writes go through Emit.
  virtual void WritePrefix();
  void Emit(std::string_view text) { m_pending.append(text); }
  bool IsLineStarted() const { return m_lineStarted; }
  void SetLineStarted(bool started) { m_lineStarted = started; }

 private:
  void Write(std::string_view text);
  void Open();
  void Flush();

  std::atomic<bool> m_enabled;
  mutable std::mutex m_mutex;  // serialises writes from all threads
  int m_fd = -1;
  bool m_lineStarted = false;
  bool m_openPending = true;
  std::wstring m_fileName;  // empty for the default log until it is opened
  std::string m_pending;    // the bytes of the current write
};

// The default log, created on first use.
DebugServer_t& GetDebugServer();

// Application temporary folder + "Debug" + suffix + ".txt".
std::wstring GetDebugLogPath(const std::wstring& suffix);

// Where the default log's switch comes from (the "ShowDebug" setting of the
// registry); without a provider the log is off. Also applies the provider to
// the default log when it already exists.
void SetShowDebugProvider(bool (*provider)());

}  // namespace win
