#include "devsim/DevSimMassStorage.h"

#include <system_error>

namespace devsim {

devfile::Description MassStorageDescription(const Profile& profile) {
  devfile::Description d;
  d.unitId = profile.unitId;
  if (!profile.descriptions.empty()) d.description = profile.descriptions.front();
  if (!profile.unitName.empty()) d.displayName = profile.unitName;
  d.softwareVersion = static_cast<std::uint16_t>(profile.softwareVersion);
  return d;
}

devfile::Description TransferUnitDescription(const Profile& profile) {
  devfile::Description d = MassStorageDescription(profile);
  d.version = 2;
  const auto file = [](const std::string& identifier, const std::string& path, const std::string& baseName,
                       const std::string& extension) {
    devfile::File f;
    f.identifier = identifier;
    f.path = path;
    f.baseName = baseName;
    f.extension = extension;
    f.direction = "InputOutput";
    return f;
  };
  d.dataTypes = {{"GPSData", {file("http://www.topografix.com/GPX/1/1", "Korvex/GPX", "Current", "gpx")}},
                 {"SupplementalMaps", {file("IMG", "Korvex", "kmapsupp", "img")}}};
  return d;
}

std::filesystem::path WriteMassStorageUnit(const std::filesystem::path& root, const devfile::Description& description,
                                           const std::string& place) {
  const std::filesystem::path path = root / place;
  std::filesystem::create_directories(path.parent_path());
  devfile::WriteFile(path, description);
  return path;
}

void FileFaults::FailWrite(int nth, int error) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.push_back({Rule::kWrite, nth, error, false});
}

void FileFaults::CutWrite(int nth) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.push_back({Rule::kWrite, nth, 0, true});
}

void FileFaults::FailRename(int error) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.push_back({Rule::kRename, 0, error, false});
}

void FileFaults::FailSearch(int error, int nth) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.push_back({Rule::kSearch, nth, error, false});
}

void FileFaults::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.clear();
  m_writes = m_renames = m_searches = 0;
}

int FileFaults::Match(Rule::What what, int count, bool* cut) {
  for (const Rule& rule : m_rules) {
    if (rule.what != what || (rule.nth != 0 && rule.nth != count)) continue;
    if (cut) *cut = rule.cut;
    return rule.error;
  }
  return 0;
}

FileFaults::WriteOutcome FileFaults::OnWrite() {
  std::lock_guard<std::mutex> guard(m_lock);
  WriteOutcome outcome;
  outcome.error = Match(Rule::kWrite, ++m_writes, &outcome.cut);
  return outcome;
}

int FileFaults::OnRename() {
  std::lock_guard<std::mutex> guard(m_lock);
  return Match(Rule::kRename, ++m_renames, nullptr);
}

int FileFaults::OnSearch() {
  std::lock_guard<std::mutex> guard(m_lock);
  return Match(Rule::kSearch, ++m_searches, nullptr);
}

int FileFaults::Writes() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_writes;
}

}  // namespace devsim
