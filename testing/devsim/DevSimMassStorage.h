#pragma once
// A mass-storage unit as the PC sees it: a folder standing for the drive,
// with the maker's "Korvex" folder and the unit's description file written
// from a profile; and the fault injector of the file operations the
// program's copy strategies make on such a drive.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devfile/DevFile.h"
#include "devsim/DevSimProfile.h"

namespace devsim {

// The description of the profile's unit: its unit id, its first product
// description as the model's, its unit name (when it has one) as the
// display name; no data types yet.
devfile::Description MassStorageDescription(const Profile& profile);

// The profile's unit as the transfers use it: description version 2 with
// "GPSData" as GPX both ways ("Korvex/GPX/Current.gpx") and
// "SupplementalMaps" as an IMG file both ways ("Korvex/kmapsupp.img").
devfile::Description TransferUnitDescription(const Profile& profile);

// Writes the description at the place under the root ("Korvex/KorvexDevice.xml"
// for a drive; "KorvexDevice.XML" for a proxy or mobile-PC folder) and
// returns the file's path.
std::filesystem::path WriteMassStorageUnit(const std::filesystem::path& root, const devfile::Description& description,
                                           const std::string& place = "Korvex/KorvexDevice.xml");

// The maker's navigation program on a mobile PC, as a folder of the PC: its
// description and a program the transfers start. The program is a shell
// script that appends each command line to its log and, started with
// "-entergpxexport", writes the prepared export `delayMs` milliseconds later
// (a new file moved into place whole); without a delay it never exports.
struct MobilePcUnit {
  std::filesystem::path description;  // "KorvexDevice.XML" in the folder
  std::filesystem::path program;      // "nav" in the folder
  std::filesystem::path log;          // "nav.log" in the folder
  std::filesystem::path exported;     // where the program exports its GPX
};
// The description (version 3) names the program and "GPSData" as GPX both
// ways at `exported` (an absolute path); the profile names the unit.
MobilePcUnit WriteMobilePcUnit(const std::filesystem::path& folder, const Profile& profile,
                               const std::filesystem::path& exported, const std::string& exportBytes,
                               std::optional<int> delayMs);
// The command lines the program has been started with, in order.
std::vector<std::string> MobilePcStarts(const MobilePcUnit& unit);

// Faults of the file operations on a drive, each on the nth occurrence of
// its operation (1 = the first; 0 = every one), counted from the last Clear.
class FileFaults {
 public:
  struct WriteOutcome {
    int error = 0;       // errno the write fails with (EIO, ENOSPC), 0 none
    bool cut = false;    // the write stores fewer bytes and says nothing
  };

  void FailWrite(int nth, int error);
  void CutWrite(int nth);
  void FailRename(int error);
  void FailSearch(int error, int nth = 0);
  void Clear();

  // Called by the file seam before each operation.
  WriteOutcome OnWrite();
  int OnRename();
  int OnSearch();
  int Writes() const;

 private:
  struct Rule {
    enum What { kWrite, kRename, kSearch } what;
    int nth;
    int error;
    bool cut;
  };
  int Match(Rule::What what, int count, bool* cut);

  mutable std::mutex m_lock;
  std::vector<Rule> m_rules;
  int m_writes = 0;
  int m_renames = 0;
  int m_searches = 0;
};

}  // namespace devsim
