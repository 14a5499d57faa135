#pragma once
// The calls of the Palm desktop software's three libraries (the conduit
// manager, the user data library and the install aide) as one back-end
// interface. Each answers with the libraries' own result codes; texts are
// 8-bit strings in the ANSI code page. A text argument comes with the size of
// the caller's buffer in `size`; the answer never holds more than size - 1
// bytes, and where a call says so it sets `size` to the bytes it needs.
//
// The program's back end is a folder that stands for the desktop software,
// named by the "PalmDesktopFolder" setting; tests put their own in its place.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plm {

// Result codes the layer and its callers tell apart.
constexpr std::int32_t kErrBufferTooSmall = -504;  // also: the install aide could not place the file
constexpr std::int32_t kErrAlreadyQueued = -512;
constexpr std::int32_t kErrCannotRemove = -523;
constexpr std::int32_t kErrNoStorageLocations = -529;
// What the folder back end answers for a name that is not there or a
// description it cannot read.
constexpr std::int32_t kErrNotFound = -502;
constexpr std::int32_t kErrBadDescription = -501;

// A conduit's description, owned by whoever asked for it.
struct ConduitRecord_t {
  std::string creator;
  std::string folder;
  std::string file;
};

class DesktopIntf_t {
 public:
  virtual ~DesktopIntf_t() = default;

  // The conduit manager, found by name; false when it does not load.
  virtual bool LoadConduitManager() = 0;
  // A library of the desktop folder, by full path; false when it does not load.
  virtual bool LoadLibrary(const std::string& path) = 0;

  // Conduit manager.
  virtual std::int32_t GetConduitManagerPath(std::string& path, std::uint32_t& size) = 0;                  // 90
  virtual std::int32_t FindConduit(const std::string& creator, std::unique_ptr<ConduitRecord_t>& handle) = 0;  // 64
  virtual std::int32_t GetConduitFolder(const std::string& creator, std::string& text, std::uint32_t& size) = 0;  // 49
  virtual std::int32_t GetConduitFile(const std::string& creator, std::string& text, std::uint32_t& size) = 0;    // 62

  // User data.
  virtual std::int16_t GetUserCount() = 0;                                                           // 101
  virtual std::int32_t GetUserIdAt(std::int32_t index, std::uint32_t& id) = 0;                       // 102
  virtual std::int32_t GetUserName(std::uint32_t id, std::string& text, std::uint32_t& size) = 0;    // 103
  virtual std::int32_t GetUserFolder(std::uint32_t id, std::string& text, std::uint32_t& size) = 0;  // 104
  // A positive answer is success.
  virtual std::int32_t GetRootFolder(std::string& text, std::uint32_t& size) = 0;  // 105
  virtual std::int32_t GetSetting(std::uint32_t id, const std::string& section, const std::string& key,
                                  std::string& text, std::uint32_t& size, const std::string& fallback) = 0;  // 140
  virtual std::int32_t GetUserIdOf(const std::string& name, std::uint32_t& id) = 0;                           // 145
  virtual std::int32_t GetLocationCount(std::uint32_t id, std::int16_t& count) = 0;                           // 150
  virtual std::int32_t GetLocationIds(std::uint32_t id, std::vector<std::uint32_t>& ids, std::int16_t count) = 0;  // 151
  virtual std::int32_t GetLocationType(std::uint32_t id, std::uint32_t location, std::uint32_t& type) = 0;    // 153
  // kErrBufferTooSmall with the needed size (the terminating zero counted).
  virtual std::int32_t GetLocationName(std::uint32_t id, std::uint32_t location, std::string& text,
                                       std::uint32_t& size) = 0;  // 154

  // Install aide.
  virtual std::int32_t Install(const std::string& user, const std::string& path) = 0;  // 103
  virtual std::int32_t Remove(const std::string& user, const std::string& path) = 0;   // 106
  virtual std::int32_t InstallToCard(std::uint32_t id, std::uint32_t location, const std::string& path) = 0;     // 118
  virtual std::int32_t RemoveFromCard(std::uint32_t id, std::uint32_t location, const std::string& path) = 0;    // 119
};

// The folder back end. Below its root:
//   CondMgr.dll, UserData.dll, InstAide.dll   present when the library loads
//   Conduits.txt   lines "creator<TAB>folder<TAB>file name"
//   Users.txt      lines "id<TAB>name<TAB>folder name"
//   <folder>/Settings.txt   lines "section<TAB>key<TAB>value"
//   <folder>/Locations.txt  lines "id<TAB>four-character type<TAB>name"
//   <folder>/Install/       the queue for the handheld's own memory
//   <folder>/Install_<id>/  the queue for a storage location
// A queued file is copied whole under a temporary name and renamed.
class FolderDesktop_t : public DesktopIntf_t {
 public:
  // An empty root is desktop software that is not installed.
  explicit FolderDesktop_t(std::string root);
  // The root is the "PalmDesktopFolder" setting, read at every loading of
  // the conduit manager.
  FolderDesktop_t();

  bool LoadConduitManager() override;
  bool LoadLibrary(const std::string& path) override;
  std::int32_t GetConduitManagerPath(std::string& path, std::uint32_t& size) override;
  std::int32_t FindConduit(const std::string& creator, std::unique_ptr<ConduitRecord_t>& handle) override;
  std::int32_t GetConduitFolder(const std::string& creator, std::string& text, std::uint32_t& size) override;
  std::int32_t GetConduitFile(const std::string& creator, std::string& text, std::uint32_t& size) override;
  std::int16_t GetUserCount() override;
  std::int32_t GetUserIdAt(std::int32_t index, std::uint32_t& id) override;
  std::int32_t GetUserName(std::uint32_t id, std::string& text, std::uint32_t& size) override;
  std::int32_t GetUserFolder(std::uint32_t id, std::string& text, std::uint32_t& size) override;
  std::int32_t GetRootFolder(std::string& text, std::uint32_t& size) override;
  std::int32_t GetSetting(std::uint32_t id, const std::string& section, const std::string& key, std::string& text,
                          std::uint32_t& size, const std::string& fallback) override;
  std::int32_t GetUserIdOf(const std::string& name, std::uint32_t& id) override;
  std::int32_t GetLocationCount(std::uint32_t id, std::int16_t& count) override;
  std::int32_t GetLocationIds(std::uint32_t id, std::vector<std::uint32_t>& ids, std::int16_t count) override;
  std::int32_t GetLocationType(std::uint32_t id, std::uint32_t location, std::uint32_t& type) override;
  std::int32_t GetLocationName(std::uint32_t id, std::uint32_t location, std::string& text,
                               std::uint32_t& size) override;
  std::int32_t Install(const std::string& user, const std::string& path) override;
  std::int32_t Remove(const std::string& user, const std::string& path) override;
  std::int32_t InstallToCard(std::uint32_t id, std::uint32_t location, const std::string& path) override;
  std::int32_t RemoveFromCard(std::uint32_t id, std::uint32_t location, const std::string& path) override;

  // The queue folder of a user (location 0: the handheld's own memory).
  std::string GetQueueFolder(const std::string& userFolder, std::uint32_t location) const;

 private:
  bool m_fromSetting = false;
  std::string m_root;  // ends with '/' unless empty
};

// The back end the layer calls: the folder of the "PalmDesktopFolder"
// setting (read afresh at every load), unless a test set its own.
DesktopIntf_t& GetDesktop();
// Replaces it (null: the program's own again) and returns what was there.
std::shared_ptr<DesktopIntf_t> SetDesktop(std::shared_ptr<DesktopIntf_t> desktop);

}  // namespace plm
