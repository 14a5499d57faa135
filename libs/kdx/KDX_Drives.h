#pragma once
// The removable drives of the machine, sorted once per search into those
// that carry a usable device description, plain media, drives without a
// medium and drives whose description cannot be used. The finders and the
// device finder read it; the scan itself is a back end (a stand-in that
// finds no drive until the removable-drive list is built).

#include <functional>
#include <map>
#include <string>

namespace kdx {

class Drives_t {
 public:
  // Drive letter to display name, in letter order.
  using Group_t = std::map<wchar_t, std::wstring>;
  enum Kind_t { kKorvex, kPlain, kEmpty, kInvalid };
  // Sorts the drives into the four groups.
  using Scanner_t = std::function<void(Drives_t& drives)>;

  // The program's one scan, made on first use and kept to the end of the run.
  static Drives_t& Instance();
  // Replaces the back end (an empty one puts the stand-in back) and returns
  // the one it replaced.
  static Scanner_t SetScanner(Scanner_t scanner);

  bool IsScanned() const { return m_scanned; }
  // Runs the back end unless the drives were scanned since the last reset.
  void ScanIfNeeded();
  void Scan();
  void Reset();
  void Add(Kind_t kind, wchar_t letter, const std::wstring& displayName);
  const Group_t& Get(Kind_t kind) const { return m_groups[kind]; }

 private:
  bool m_scanned = false;
  Group_t m_groups[4];
};

}  // namespace kdx
