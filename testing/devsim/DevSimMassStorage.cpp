/*
 * Builds device descriptions from a profile, writes them into folders that stand for a unit, and
 * injects faults into file operations. The description functions build on each other: the transfer
 * and mobile-PC forms start from MassStorageDescription and add a version and data types.
 * WriteMobilePcUnit also generates the shell script that plays the navigation program, whose log
 * MobilePcStarts reads back. FileFaults is independent of these: tests add rules, and the file
 * seam asks for the outcome of each operation.
 */
#include "devsim/DevSimMassStorage.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace devsim {

devfile::Description MassStorageDescription(const Profile& profile) {
  devfile::Description d;
  d.unitId = profile.unitId;
  // A profile without descriptions or a unit name leaves the field at its default.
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
  // place has to be relative: the path operator would drop root in front of an absolute one.
  const std::filesystem::path path = root / place;
  std::filesystem::create_directories(path.parent_path());
  devfile::WriteFile(path, description);
  return path;
}

namespace {

// A path as a file URI's path: every byte but the unreserved ones and "/"
// percent-encoded.
std::string UriPath(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // unsigned char matters here: a negative char would be undefined for isalnum and would give a
  // negative index into kHex. A space (0x20) becomes "%20".
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A path inside single quotes of a shell script; one holding a quote is
// refused (the tests' folders never do).
std::string Quoted(const std::filesystem::path& path) {
  const std::string text = path.string();
  // The shell expands nothing between single quotes, so spaces and dollar signs pass unchanged; a
  // quote is the one character that would end the string early.
  if (text.find('\'') != std::string::npos) throw std::invalid_argument("quote in a mobile-PC path: " + text);
  return "'" + text + "'";
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// folder should be absolute, because its path goes into a file URI. exported needs an extension:
// taking the text after the dot throws std::out_of_range when there is none.
MobilePcUnit WriteMobilePcUnit(const std::filesystem::path& folder, const Profile& profile,
                               const std::filesystem::path& exported, const std::string& exportBytes,
                               std::optional<int> delayMs) {
  MobilePcUnit unit;
  unit.program = folder / "nav";
  unit.log = folder / "nav.log";
  unit.exported = exported;
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(exported.parent_path());
  const std::filesystem::path prepared = folder / "prepared.gpx";
  WriteText(prepared, exportBytes);
  // The script logs its first argument on each start, whether or not it goes on to export.
  std::string script = "#!/bin/sh\necho \"$1\" >> " + Quoted(unit.log) + "\n";
  if (delayMs) {
    char seconds[32];
    // Milliseconds become seconds with three decimals: 1500 gives "1.500" and 50 gives "0.050".
    std::snprintf(seconds, sizeof seconds, "%d.%03d", *delayMs / 1000, *delayMs % 1000);
    const std::string part = Quoted(exported.string() + ".part");
    // The copy goes to a ".part" name in the same folder and is then renamed, so someone waiting
    // for the exported file never sees it half written. The && keeps a failed copy from being
    // moved into place.
    script += "if [ \"$1\" = -entergpxexport ]; then\n  sleep " + std::string(seconds) + "\n  cp " +
              Quoted(prepared) + " " + part + " && mv " + part + " " + Quoted(exported) + "\nfi\n";
  }
  WriteText(unit.program, script);
  // A newly written file is not executable; this sets the mode to 0700 so that the script can be
  // started.
  std::filesystem::permissions(unit.program, std::filesystem::perms::owner_all);

  devfile::Description d = MassStorageDescription(profile);
  d.version = 3;
  d.deviceExtension = true;
  d.rootExtensions = {devfile::AppPath("file://" + UriPath(unit.program.string()))};
  devfile::File gpx;
  gpx.identifier = "http://www.topografix.com/GPX/1/1";
  // Only the folder is percent-encoded here; base name and extension go into fields of their own.
  // "/x/a b/Current.gpx" gives "/x/a%20b", "Current" and "gpx".
  gpx.path = UriPath(exported.parent_path().string());
  gpx.baseName = exported.stem().string();
  gpx.extension = exported.extension().string().substr(1);
  gpx.direction = "InputOutput";
  d.dataTypes = {{"GPSData", {gpx}}};
  unit.description = WriteMassStorageUnit(folder, d, "KorvexDevice.XML");
  return unit;
}

std::vector<std::string> MobilePcStarts(const MobilePcUnit& unit) {
  std::vector<std::string> starts;
  // The script creates the log on its first start; before that the open fails and the list stays
  // empty.
  std::ifstream in(unit.log);
  for (std::string line; std::getline(in, line);) starts.push_back(line);
  return starts;
}

// nth counts from the last Clear, not from this call: after one write, FailWrite(2, ENOSPC) hits
// the very next one. The rule stays in the list until Clear.
void FileFaults::FailWrite(int nth, int error) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_rules.push_back({Rule::kWrite, nth, error, false});
}

// Error 0 with cut set: the write is to report success while storing too little.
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
  // The counters restart together with the rules, so the next operation of each kind is number 1
  // again.
  m_writes = m_renames = m_searches = 0;
}

// The caller must hold m_lock. The first matching rule in the order added decides alone: after
// FailWrite(0, EIO) and CutWrite(2), the second write fails with EIO and is not cut. Without a
// match the result is 0 and cut is left as it was.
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
  // The count advances even when no rule matches, and under the same lock as the match, so
  // concurrent writes get distinct numbers.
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
