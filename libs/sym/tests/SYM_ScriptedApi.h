/*
 * Both styles of test double sit behind the same connection interface. The scripted one sends its
 * overrides through one helper that logs the call and looks up the answer by name, so a test sets
 * codes and data first, runs the layer, then reads the log. The failing one puts a relay between
 * the folder back end and the caller's listener, and the relay both breaks off the copy and
 * remembers that it did. A third replaces only the memory query of the folder back end.
 */
#pragma once
// Back ends for the layer's tests: one that answers whatever code a test
// sets and records the calls it gets, and one that lets the folder back end
// start a copy and fails it part way.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "sym/SYM_ConnApi.h"

namespace sym::test {

class ScriptedApi_t : public ConnApiIntf_t {
 public:
  // The code each call answers (by name; 0 when not set).
  std::map<std::string, std::int32_t> codes;
  // The phones the device list gives.
  std::vector<DeviceRecord_t> devices;
  // Calls in order, as "Name(arguments)".
  std::vector<std::string> calls;
  // Notifications the copy gives its listener before it answers.
  std::vector<std::uint32_t> positions;

  // The call is logged before its code is looked up, so a call that fails is in the log too. The
  // lookup uses find, which leaves the map as the test set it.
  std::int32_t Code(const std::string& name, const std::string& arguments = {}) {
    calls.push_back(name + "(" + arguments + ")");
    const auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
  }
  // The opening bracket is part of the comparison, so counting "GetDevice" does not pick up
  // "GetDeviceCount()". Arguments are ignored.
  int Count(const std::string& name) const {
    int count = 0;
    for (const std::string& call : calls)
      if (call.compare(0, name.size() + 1, name + "(") == 0) ++count;
    return count;
  }
  static std::string U(const std::wstring& text) { return glo::ToUtf8(text); }

  bool Load() override { return Code("Load") == 0; }
  std::int32_t Initialize(std::uint32_t, const std::wstring& application, std::uint32_t) override {
    return Code("Initialize", U(application));
  }
  std::int32_t Uninitialize(std::uint32_t) override { return Code("Uninitialize"); }
  // The handle is filled in even when the code set for the call is a failure.
  std::int32_t OpenDeviceManagement(std::uint32_t& handle) override {
    handle = 7;
    return Code("OpenDeviceManagement");
  }
  std::int32_t CloseDeviceManagement(std::uint32_t) override { return Code("CloseDeviceManagement"); }
  std::int32_t GetDeviceCount(std::uint32_t, std::uint32_t& count) override {
    count = static_cast<std::uint32_t>(devices.size());
    return Code("GetDeviceCount");
  }
  // The caller's vector is filled but not resized: with three devices and room for two, the first
  // two are written and the count becomes 2.
  std::int32_t GetDevices(std::uint32_t, std::uint32_t& count, std::vector<DeviceRecord_t>& records) override {
    for (std::size_t i = 0; i < records.size() && i < devices.size(); ++i) records[i] = devices[i];
    count = static_cast<std::uint32_t>(std::min(records.size(), devices.size()));
    return Code("GetDevices");
  }
  std::int32_t FreeDevices(std::uint32_t count, std::vector<DeviceRecord_t>&) override {
    return Code("FreeDevices", std::to_string(count));
  }
  // The media and device id are logged as the caller passed them in; only the handle is written.
  std::int32_t OpenFileSystem(const std::wstring& serial, std::uint32_t& media, std::uint32_t& handle,
                              std::uint32_t& deviceId) override {
    handle = 3;
    return Code("OpenFileSystem", U(serial) + "," + std::to_string(media) + "," + std::to_string(deviceId));
  }
  std::int32_t CloseFileSystem(std::uint32_t) override { return Code("CloseFileSystem"); }
  // Total and used keep whatever values the caller gave them.
  std::int32_t GetMemoryValues(std::uint32_t, const std::wstring& memory, std::uint64_t& free, std::uint64_t&,
                               std::uint64_t&) override {
    free = freeMemory;
    return Code("GetMemoryValues", U(memory));
  }
  std::int32_t CreateFolder(std::uint32_t, const std::wstring& name, const std::wstring& parent) override {
    return Code("CreateFolder", U(name) + "," + U(parent));
  }
  std::int32_t GetFileInfo(std::uint32_t, const std::wstring& name, FileInfoRecord_t& info,
                           const std::wstring& folder) override {
    info.size = fileSize;
    return Code("GetFileInfo", U(name) + "," + U(folder));
  }
  std::int32_t FreeFileInfo(FileInfoRecord_t&) override { return Code("FreeFileInfo"); }
  std::int32_t CopyFile(std::uint32_t, std::uint32_t options, const std::wstring& name, const std::wstring& source,
                        const std::wstring& target) override {
    // A nonzero answer from the listener ends the copy at that position. The log then gets
    // "CopyFile(stopped)" in place of the entry with arguments, and the code set for the call is
    // not consulted. With no listener the positions are skipped.
    for (std::uint32_t position : positions)
      if (m_listener && m_listener->Notify(0, 0, position, name) != 0) {
        calls.push_back("CopyFile(stopped)");
        return kCancelled;
      }
    return Code("CopyFile", std::to_string(options) + "," + U(name) + "," + U(source) + "," + U(target));
  }
  std::int32_t StartListening(std::uint32_t, FsNotifyIntf_t& listener) override {
    // Only the address is kept, so the listener has to live until StopListening or the last copy.
    m_listener = &listener;
    return Code("StartListening");
  }
  std::int32_t StopListening(std::uint32_t) override {
    m_listener = nullptr;
    return Code("StopListening");
  }

  std::uint64_t freeMemory = 0;
  std::uint32_t fileSize = 0;

 private:
  FsNotifyIntf_t* m_listener = nullptr;
};

// The folder back end whose copies fail after the given number of chunks:
// the folder stops the copy there, and the library answers a failure.
class FailingCopyApi_t : public FolderConnApi_t {
 public:
  FailingCopyApi_t(std::filesystem::path root, int chunksBeforeFailure)
      : FolderConnApi_t(std::move(root)), m_chunks(chunksBeforeFailure) {}

  // The base gets the relay as its listener, and the relay forwards to the real one. The allowance
  // is refilled here and not per copy, so copies made under one StartListening share it.
  std::int32_t StartListening(std::uint32_t handle, FsNotifyIntf_t& listener) override {
    m_relay.outer = &listener;
    m_relay.left = m_chunks;
    m_relay.failed = false;
    return FolderConnApi_t::StartListening(handle, m_relay);
  }
  std::int32_t CopyFile(std::uint32_t handle, std::uint32_t options, const std::wstring& name,
                        const std::wstring& source, const std::wstring& target) override {
    const std::int32_t result = FolderConnApi_t::CopyFile(handle, options, name, source, target);
    // Once the relay has cut in, the base's own result is replaced. The mark stays until the next
    // StartListening, so later copies before that answer kFailed as well.
    return m_relay.failed ? kFailed : result;
  }

 private:
  struct Relay_t : FsNotifyIntf_t {
    ~Relay_t() noexcept override = default;
    std::int32_t Notify(std::uint32_t operation, std::uint32_t status, std::uint32_t position,
                        const std::wstring& file) override {
      // With two chunks, left is 2 and then 1 for the notifications passed on; the third finds 0
      // and fails without reaching the outer listener.
      if (left-- <= 0) {
        failed = true;
        return kFailed;
      }
      return outer->Notify(operation, status, position, file);
    }
    std::int32_t Notify(std::uint32_t event) override { return outer->Notify(event); }
    FsNotifyIntf_t* outer = nullptr;
    int left = 0;
    bool failed = false;
  };
  int m_chunks;
  // A member because the base is given a reference to it that is used after StartListening
  // returns.
  Relay_t m_relay;
};

// The folder back end with a memory card of a size the test chooses; no
// size: the memory query fails.
class MemoryFolderApi_t : public FolderConnApi_t {
 public:
  MemoryFolderApi_t(std::filesystem::path root, std::optional<std::uint64_t> free)
      : FolderConnApi_t(std::move(root)), m_free(free) {}
  std::int32_t GetMemoryValues(std::uint32_t, const std::wstring&, std::uint64_t& free, std::uint64_t& total,
                               std::uint64_t& used) override {
    // The outputs are untouched when the query fails.
    if (!m_free) return kFailed;
    free = *m_free;
    total = *m_free;
    used = 0;
    return 0;
  }

 private:
  std::optional<std::uint64_t> m_free;
};

}  // namespace sym::test
