#pragma once
// The user's names of the 16 waypoint categories, kept in the registry under
// "WaypointCategoryNames" and shared by the whole program, with listeners
// told when a name changes. Names are read and set on the user interface
// thread and on device transfer threads.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace vdb {

class WptCatNamesListener_t {
 public:
  virtual ~WptCatNamesListener_t() = default;
  virtual void OnCategoryNamesChanged() = 0;
};

class WaypointCategoryNames_t {
 public:
  static constexpr std::size_t kCount = 16;
  // Longer stored names are replaced by their defaults at the first load.
  static constexpr std::size_t kMaxStoredLength = 16;

  // The program's table on the settings key, made on first use.
  static WaypointCategoryNames_t& Instance();

  // A table over "WaypointCategoryNames" below the parent; nothing is read
  // before the first GetNames.
  explicit WaypointCategoryNames_t(const win::RegKey_t& parent);
  ~WaypointCategoryNames_t();
  WaypointCategoryNames_t(const WaypointCategoryNames_t&) = delete;
  WaypointCategoryNames_t& operator=(const WaypointCategoryNames_t&) = delete;

  // The 16 names in category order (loaded on the first call).
  void GetNames(std::vector<std::wstring>& out);
  // The default texts, "Category 1" to "Category 16".
  void GetDefaultNames(std::vector<std::wstring>& out);
  // Stores name index (0 to 15) in the registry at once, then tells every
  // listener on this thread. Listeners are called without the lock held, so
  // they may read names, add or remove listeners or take locks of their
  // own; one removed while others are being told may still be called once.
  void SetName(std::size_t index, const std::wstring& name);

  // A null listener is a failed check; adding one twice changes nothing.
  void AddListener(WptCatNamesListener_t* listener);
  void RemoveListener(WptCatNamesListener_t* listener);

 private:
  void Load();

  win::RegKey_t m_parent;
  std::unique_ptr<win::RegKey_t> m_key;
  std::vector<std::unique_ptr<win::RegValue_t<std::wstring>>> m_values;
  // Guards the loading and the values as well as the listeners: names are
  // set from more than one thread.
  std::recursive_mutex m_valuesLock;
  std::mutex m_listenersLock;
  std::set<WptCatNamesListener_t*> m_listeners;
};

}  // namespace vdb
