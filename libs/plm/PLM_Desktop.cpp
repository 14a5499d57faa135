/*
 * Answers the questions put to a desktop installation from a folder of tab-separated text files,
 * and queues files for installation by copying them into folders below it. Conduits.txt and
 * Users.txt lie in the root, Settings.txt and Locations.txt in each user's folder. Tables are read
 * again at each call, so edits show at once and the object keeps little more than its root. Where
 * the root comes from the settings, LoadConduitManager must run first, as it alone fills it in.
 * GetDesktop and SetDesktop share one current desktop for the whole program.
 */
#include "plm/PLM_Desktop.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "glo/GLO_StringConv.h"
#include "win/WIN_RegKey.h"

namespace plm {

namespace {

namespace fs = std::filesystem;

// The description files are small; anything larger is not one of them.
constexpr std::uintmax_t kMaxTableBytes = 1 << 20;
// Blank lines do not count; row 4097 makes the whole file unreadable.
constexpr std::size_t kMaxTableRows = 4096;

using Row_t = std::vector<std::string>;
using Table_t = std::vector<Row_t>;

// A missing file is an empty table; nothing when the file cannot be read,
// is too large or has a line without the given number of fields.
std::optional<Table_t> ReadTable(const std::string& path, std::size_t fields) {
  std::error_code error;
  if (!fs::exists(path, error)) return Table_t();
  const std::uintmax_t bytes = fs::file_size(path, error);
  if (error || bytes > kMaxTableBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Table_t table;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened as binary, so getline leaves the carriage return of a Windows line end,
    // which would otherwise become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (table.size() == kMaxTableRows) return std::nullopt;
    Row_t row;
    std::size_t start = 0;
    for (;;) {
      // Empty fields count: two tabs in a row, or one at the end of the line, give an empty
      // string. So "a", tab, tab, "b" has three fields and passes where 3 are asked for.
      const std::size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (row.size() != fields) return std::nullopt;
    table.push_back(std::move(row));
  }
  return table;
}

std::optional<std::uint32_t> ParseId(const std::string& text) {
  // Ten digits are enough for 4294967295 and keep the sum far below the 64-bit limit, so one range
  // check after the loop will do. 4294967296 has ten digits too and is refused there.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Hands a text to a caller's buffer of `size` bytes: cut to size - 1.
std::int32_t Give(const std::string& value, std::string& text, std::uint32_t& size) {
  text = size == 0 ? std::string() : value.substr(0, size - 1);
  size = static_cast<std::uint32_t>(text.size() + 1);
  return 0;
}

// Copies the file whole into the folder under a temporary name, then renames.
std::int32_t PlaceWhole(const std::string& source, const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return kErrBufferTooSmall;
  const std::string name = fs::path(source).filename().string();
  // A path that ends in a slash has no file name.
  if (name.empty()) return kErrBadDescription;
  const fs::path target = fs::path(folder) / name;
  if (fs::exists(target, error)) return kErrAlreadyQueued;
  const fs::path temp = fs::path(folder) / ("." + name + ".part");
  // A copy broken off earlier may have left this file, and copy_file refuses to overwrite.
  fs::remove(temp, error);
  fs::copy_file(source, temp, error);
  if (error) {
    fs::remove(temp, error);
    return kErrBufferTooSmall;
  }
  fs::rename(temp, target, error);
  if (error) {
    fs::remove(temp, error);
    return kErrBufferTooSmall;
  }
  return 0;
}

// Only the file name of the source counts; the source itself is not touched. A file that is not
// queued gives 0 as well, since removing a missing file is no error.
std::int32_t RemoveQueued(const std::string& source, const std::string& folder) {
  const fs::path target = fs::path(folder) / fs::path(source).filename();
  std::error_code error;
  fs::remove(target, error);
  return error ? kErrCannotRemove : 0;
}

std::string SettingRoot() {
  try {
    const win::RegKey_t& key = win::GetSettingsKey();
    if (!key.HasValue(L"PalmDesktopFolder")) return {};
    return glo::ToUtf8(key.GetStringValue(L"PalmDesktopFolder"));
  } catch (const glo::Exception_t&) {
    return {};
  }
}

std::string WithSlash(std::string root) {
  // An empty root must stay empty, since the methods test for that to see that there is no
  // desktop. A slash would turn it into the root of the file system.
  if (!root.empty() && root.back() != '/') root += '/';
  return root;
}

}  // namespace

FolderDesktop_t::FolderDesktop_t(std::string root) : m_root(WithSlash(std::move(root))) {}

// The setting is not read here but in LoadConduitManager, so the object can be made before the
// settings are available.
FolderDesktop_t::FolderDesktop_t() : m_fromSetting(true) {}

bool FolderDesktop_t::LoadConduitManager() {
  // Read at each call, so a changed setting takes effect with the next load.
  if (m_fromSetting) m_root = WithSlash(SettingRoot());
  if (m_root.empty()) return false;
  std::error_code error;
  // Loads no code: the file's presence is what marks the folder as an installation.
  return fs::is_regular_file(m_root + "CondMgr.dll", error);
}

bool FolderDesktop_t::LoadLibrary(const std::string& path) {
  std::error_code error;
  // The path is taken as given, without the root in front.
  return !m_root.empty() && fs::is_regular_file(path, error);
}

std::int32_t FolderDesktop_t::GetConduitManagerPath(std::string& path, std::uint32_t& size) {
  if (m_root.empty()) return kErrNotFound;
  return Give(m_root + "CondMgr.dll", path, size);
}

namespace {

// The first match wins. A missing table looks the same as no match, so a caller that must tell
// them apart checks the table first, as FindConduit does. The row is a copy, so the table may be a
// temporary.
std::optional<Row_t> FindRow(const std::optional<Table_t>& table, std::size_t column, const std::string& value) {
  if (!table) return std::nullopt;
  for (const Row_t& row : *table)
    if (row[column] == value) return row;
  return std::nullopt;
}

}  // namespace

std::int32_t FolderDesktop_t::FindConduit(const std::string& creator, std::unique_ptr<ConduitRecord_t>& handle) {
  // Cleared first, so that no failure leaves an older record in the caller's hands.
  handle.reset();
  const auto table = ReadTable(m_root + "Conduits.txt", 3);
  if (!table) return kErrBadDescription;
  const auto row = FindRow(table, 0, creator);
  if (!row) return kErrNotFound;
  handle = std::make_unique<ConduitRecord_t>(ConduitRecord_t{(*row)[0], (*row)[1], (*row)[2]});
  return 0;
}

std::int32_t FolderDesktop_t::GetConduitFolder(const std::string& creator, std::string& text, std::uint32_t& size) {
  std::unique_ptr<ConduitRecord_t> record;
  if (const std::int32_t code = FindConduit(creator, record)) return code;
  return Give(record->folder, text, size);
}

std::int32_t FolderDesktop_t::GetConduitFile(const std::string& creator, std::string& text, std::uint32_t& size) {
  std::unique_ptr<ConduitRecord_t> record;
  if (const std::int32_t code = FindConduit(creator, record)) return code;
  return Give(record->file, text, size);
}

namespace {

// Users.txt rows with a readable id, in file order.
std::optional<Table_t> Users(const std::string& root) {
  auto table = ReadTable(root + "Users.txt", 3);
  if (!table) return std::nullopt;
  for (const Row_t& row : *table)
    if (!ParseId(row[0]) || row[1].empty() || row[2].empty() || row[2].find("..") != std::string::npos)
      return std::nullopt;
  return table;
}

std::optional<Row_t> UserById(const std::string& root, std::uint32_t id) {
  // The id is compared as text, so it must be written in plain decimals: 7 finds "7" but not
  // "007".
  return FindRow(Users(root), 0, std::to_string(id));
}

}  // namespace

std::int16_t FolderDesktop_t::GetUserCount() {
  const auto users = Users(m_root);
  // -1 stands for a damaged file; a missing one counts 0 users.
  if (!users) return -1;
  // Capped at 32767, as a larger number would turn negative in 16 bits.
  return static_cast<std::int16_t>(std::min<std::size_t>(users->size(), 0x7FFF));
}

std::int32_t FolderDesktop_t::GetUserIdAt(std::int32_t index, std::uint32_t& id) {
  const auto users = Users(m_root);
  if (!users) return kErrBadDescription;
  if (index < 0 || static_cast<std::size_t>(index) >= users->size()) return kErrNotFound;
  id = *ParseId((*users)[static_cast<std::size_t>(index)][0]);
  return 0;
}

std::int32_t FolderDesktop_t::GetUserName(std::uint32_t id, std::string& text, std::uint32_t& size) {
  const auto row = UserById(m_root, id);
  // A damaged Users.txt ends here too, not only an unknown id.
  if (!row) return kErrNotFound;
  return Give((*row)[1], text, size);
}

std::int32_t FolderDesktop_t::GetUserFolder(std::uint32_t id, std::string& text, std::uint32_t& size) {
  const auto row = UserById(m_root, id);
  if (!row) return kErrNotFound;
  return Give((*row)[2], text, size);
}

std::int32_t FolderDesktop_t::GetRootFolder(std::string& text, std::uint32_t& size) {
  if (m_root.empty()) return kErrNotFound;
  Give(m_root, text, size);
  // Success is the length of the text and not 0 as in the other methods: the root "/pd/" gives 4,
  // with size set to 5.
  return static_cast<std::int32_t>(text.size());
}

std::int32_t FolderDesktop_t::GetSetting(std::uint32_t id, const std::string& section, const std::string& key,
                                         std::string& text, std::uint32_t& size, const std::string& fallback) {
  const auto user = UserById(m_root, id);
  if (!user) return kErrNotFound;
  // A user without the file has an empty table and so gets the fallback; only a damaged file is an
  // error.
  const auto table = ReadTable(m_root + (*user)[2] + "/Settings.txt", 3);
  if (!table) return kErrBadDescription;
  for (const Row_t& row : *table)
    if (row[0] == section && row[1] == key) return Give(row[2], text, size);
  return Give(fallback, text, size);
}

// When two users share a name, the first in the file is found.
std::int32_t FolderDesktop_t::GetUserIdOf(const std::string& name, std::uint32_t& id) {
  const auto row = FindRow(Users(m_root), 1, name);
  if (!row) return kErrNotFound;
  id = *ParseId((*row)[0]);
  return 0;
}

namespace {

// Locations.txt rows with a readable id and a four-character type.
std::optional<Table_t> Locations(const std::string& root, std::uint32_t id) {
  const auto user = UserById(root, id);
  if (!user) return std::nullopt;
  auto table = ReadTable(root + (*user)[2] + "/Locations.txt", 3);
  if (!table) return std::nullopt;
  for (const Row_t& row : *table)
    if (!ParseId(row[0]) || row[1].size() != 4) return std::nullopt;
  return table;
}

}  // namespace

std::int32_t FolderDesktop_t::GetLocationCount(std::uint32_t id, std::int16_t& count) {
  // Set before the checks, so the caller reads 0 after each failure.
  count = 0;
  const auto table = Locations(m_root, id);
  // An unknown user also gives this code, since Locations answers both cases with nothing. A
  // missing or empty Locations.txt passes and is reported below.
  if (!table) return kErrBadDescription;
  if (table->empty()) return kErrNoStorageLocations;
  count = static_cast<std::int16_t>(std::min<std::size_t>(table->size(), 0x7FFF));
  return 0;
}

std::int32_t FolderDesktop_t::GetLocationIds(std::uint32_t id, std::vector<std::uint32_t>& ids, std::int16_t count) {
  const auto table = Locations(m_root, id);
  if (!table) return kErrBadDescription;
  ids.clear();
  // A negative count is raised to 0 before the cast, which would otherwise make it huge. Fewer
  // locations than asked for is no error; the list is just shorter.
  for (std::size_t i = 0; i < table->size() && i < static_cast<std::size_t>(std::max<std::int16_t>(count, 0)); ++i)
    ids.push_back(*ParseId((*table)[i][0]));
  return 0;
}

std::int32_t FolderDesktop_t::GetLocationType(std::uint32_t id, std::uint32_t location, std::uint32_t& type) {
  const auto row = FindRow(Locations(m_root, id), 0, std::to_string(location));
  if (!row) return kErrNotFound;
  const std::string& code = (*row)[1];
  type = 0;
  // The first character ends up in the highest byte: "ABCD" becomes 0x41424344. Locations lets
  // only four characters through, which fill the 32 bits exactly. The cast keeps bytes from 0x80
  // up from spreading their sign over the others.
  for (char c : code) type = (type << 8) | static_cast<unsigned char>(c);
  return 0;
}

std::int32_t FolderDesktop_t::GetLocationName(std::uint32_t id, std::uint32_t location, std::string& text,
                                              std::uint32_t& size) {
  const auto row = FindRow(Locations(m_root, id), 0, std::to_string(location));
  if (!row) return kErrNotFound;
  const std::string& name = (*row)[2];
  // Unlike the other texts a name is not cut. "Card" with size 4 fails, leaves the text alone and
  // sets size to 5, so the caller can ask again with enough room.
  if (name.size() + 1 > size) {
    size = static_cast<std::uint32_t>(name.size() + 1);
    return kErrBufferTooSmall;
  }
  return Give(name, text, size);
}

std::string FolderDesktop_t::GetQueueFolder(const std::string& userFolder, std::uint32_t location) const {
  // With the root "/pd/" and the folder "u1", location 3 gives "/pd/u1/Install_3" and location 0
  // "/pd/u1/Install", the queue that Install and Remove use.
  return m_root + userFolder + (location == 0 ? std::string("/Install") : "/Install_" + std::to_string(location));
}

namespace {

std::optional<std::string> UserFolderOf(const std::string& root, const std::string& user) {
  const auto row = FindRow(Users(root), 1, user);
  if (!row) return std::nullopt;
  return (*row)[2];
}

}  // namespace

std::int32_t FolderDesktop_t::Install(const std::string& user, const std::string& path) {
  const auto folder = UserFolderOf(m_root, user);
  if (!folder) return kErrNotFound;
  return PlaceWhole(path, GetQueueFolder(*folder, 0));
}

std::int32_t FolderDesktop_t::Remove(const std::string& user, const std::string& path) {
  const auto folder = UserFolderOf(m_root, user);
  if (!folder) return kErrNotFound;
  return RemoveQueued(path, GetQueueFolder(*folder, 0));
}

std::int32_t FolderDesktop_t::InstallToCard(std::uint32_t id, std::uint32_t location, const std::string& path) {
  const auto user = UserById(m_root, id);
  if (!user) return kErrNotFound;
  // Location 0 is refused even if the file lists it, since its folder is the queue of Install.
  if (!FindRow(Locations(m_root, id), 0, std::to_string(location)) || location == 0) return kErrNotFound;
  return PlaceWhole(path, GetQueueFolder((*user)[2], location));
}

std::int32_t FolderDesktop_t::RemoveFromCard(std::uint32_t id, std::uint32_t location, const std::string& path) {
  const auto user = UserById(m_root, id);
  if (!user) return kErrNotFound;
  // The location is not looked up, so a file can still be taken back after its location has left
  // Locations.txt.
  return RemoveQueued(path, GetQueueFolder((*user)[2], location));
}

namespace {

// Made at first use, so it is ready even for code that runs while other globals are being set up.
// The reference lets SetDesktop exchange the pointer in place.
std::shared_ptr<DesktopIntf_t>& Current() {
  static std::shared_ptr<DesktopIntf_t> current = std::make_shared<FolderDesktop_t>();
  return current;
}

}  // namespace

// The reference is good only while that desktop lives; it ends with SetDesktop unless someone
// holds the returned pointer.
DesktopIntf_t& GetDesktop() { return *Current(); }

// Returns the previous desktop, so a test can put it back. Null installs a new one that reads the
// settings, with an empty root until LoadConduitManager runs.
std::shared_ptr<DesktopIntf_t> SetDesktop(std::shared_ptr<DesktopIntf_t> desktop) {
  if (!desktop) desktop = std::make_shared<FolderDesktop_t>();
  return std::exchange(Current(), std::move(desktop));
}

}  // namespace plm
