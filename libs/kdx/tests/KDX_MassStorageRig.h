#pragma once
// What the mass-storage tests share: a folder standing for a unit's drive,
// the device-file seam with devsim's faults and a fixed free space, and a
// launcher that records what it is asked to start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devfile/DevFile.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/transfer/KDX_KMPDTransfer.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"

namespace kdxtest {

namespace fs = std::filesystem;

inline std::wstring WidePath(const fs::path& path) { return glo::FromUtf8(path.string()); }

// The system's file operations with devsim's faults in front and, when set,
// a free space of the test's choosing (the machine's changes under a test).
class FaultyFiles_t : public kdx::DeviceFilesIntf_t {
 public:
  std::vector<kdx::DeviceEntry_t> Find(const std::wstring& pattern) override {
    if (const int error = faults.OnSearch()) throw win::Error_t(__FILE__, __LINE__, win::ErrnoToWin32(error));
    return System().Find(pattern);
  }
  std::uint64_t GetFreeSpace(const std::wstring& path) override {
    return freeSpace ? *freeSpace : System().GetFreeSpace(path);
  }
  void CreateFolders(const std::wstring& folder) override { System().CreateFolders(folder); }
  std::unique_ptr<kdx::DeviceWriterIntf_t> CreateNew(const std::wstring& path) override {
    created.push_back(path);
    return std::make_unique<Writer_t>(System().CreateNew(path), path, faults);
  }
  void Replace(const std::wstring& from, const std::wstring& to) override {
    if (const int error = faults.OnRename()) throw win::FileError_t(__FILE__, __LINE__, to, win::ErrnoToWin32(error));
    System().Replace(from, to);
  }
  void Remove(const std::wstring& path) override {
    removed.push_back(path);
    System().Remove(path);
  }

  devsim::FileFaults faults;
  std::optional<std::uint64_t> freeSpace;
  std::vector<std::wstring> created;
  std::vector<std::wstring> removed;

 private:
  class Writer_t : public kdx::DeviceWriterIntf_t {
   public:
    Writer_t(std::unique_ptr<kdx::DeviceWriterIntf_t> inner, std::wstring path, devsim::FileFaults& faults)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_faults(faults) {}
    std::uint32_t Write(const void* bytes, std::uint32_t count) override {
      const devsim::FileFaults::WriteOutcome outcome = m_faults.OnWrite();
      if (outcome.error) throw win::FileError_t(__FILE__, __LINE__, m_path, win::ErrnoToWin32(outcome.error));
      // A cut write stores half and says nothing.
      return m_inner->Write(bytes, outcome.cut ? count / 2 : count);
    }
    void Flush() override { m_inner->Flush(); }

   private:
    std::unique_ptr<kdx::DeviceWriterIntf_t> m_inner;
    std::wstring m_path;
    devsim::FileFaults& m_faults;
  };
  static kdx::DeviceFilesIntf_t& System() { return kdx::GetSystemDeviceFiles(); }
};

struct RecordingLauncher_t : kdx::ProgramLauncherIntf_t {
  struct Start_t {
    std::wstring program;
    std::vector<std::wstring> arguments;
    bool operator==(const Start_t&) const = default;
  };
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) override {
    starts.push_back({program, arguments});
    return starts.size() > failAfter ? false : true;
  }
  std::vector<Start_t> starts;
  std::size_t failAfter = 1000;
};

// A folder standing for a unit's drive; Root() ends with "/".
struct Drive_t {
  explicit Drive_t(const std::string& hint = "unit") : dir(vdtest::MakeTempDir(hint)) {}
  std::wstring Root() const { return WidePath(dir) + L"/"; }
  fs::path Write(const std::string& relative, const std::string& bytes) const {
    const fs::path path = dir / relative;
    fs::create_directories(path.parent_path());
    vdtest::WriteFileBytes(path, bytes);
    return path;
  }
  // The unit's description under "Korvex/KorvexDevice.xml" (or the place).
  std::wstring Describe(const devfile::Description& d, const std::string& place = "Korvex/KorvexDevice.xml") const {
    return WidePath(devsim::WriteMassStorageUnit(dir, d, place));
  }
  // The names in the folder, sorted.
  std::vector<std::string> List(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / relative)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

inline devfile::File ImageFile(const std::string& identifier, const std::string& path, const std::string& baseName,
                               const std::string& direction = "InputToUnit") {
  devfile::File f;
  f.identifier = identifier;
  f.path = path;
  f.baseName = baseName;
  f.extension = "img";
  f.direction = direction;
  return f;
}

}  // namespace kdxtest
