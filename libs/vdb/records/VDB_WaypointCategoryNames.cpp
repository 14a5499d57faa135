/*
 * Keeps the category names as registry-backed values that Load creates on first use; each read or
 * change of a name calls Load first. An empty m_values means not loaded yet, and once filled the
 * vector is not emptied or resized again. Names and listeners have separate locks, and SetName
 * holds neither while it calls the listeners.
 */
#include "vdb/records/VDB_WaypointCategoryNames.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
constexpr unsigned kFirstDefaultString = 7577;  // "Category 1"
}

WaypointCategoryNames_t& WaypointCategoryNames_t::Instance() {
  static WaypointCategoryNames_t instance(win::GetSettingsKey());
  return instance;
}

WaypointCategoryNames_t::WaypointCategoryNames_t(const win::RegKey_t& parent) : m_parent(parent) {}

WaypointCategoryNames_t::~WaypointCategoryNames_t() = default;

void WaypointCategoryNames_t::Load() {
  std::lock_guard<std::recursive_mutex> guard(m_valuesLock);
  if (!m_values.empty()) return;
  if (!m_key) m_key = std::make_unique<win::RegKey_t>(m_parent, L"WaypointCategoryNames");
  std::vector<std::unique_ptr<win::RegValue_t<std::wstring>>> values;
  // n counts from 1, so index 0 pairs string 7577 with the value Category1 and index 15 pairs
  // string 7592 with Category16.
  for (unsigned n = 1; n <= kCount; ++n) {
    const std::wstring defaultName =
        win::ResourceString_t(kFirstDefaultString + n - 1, "VDB_WaypointCategoryNames", __LINE__).Get();
    auto value =
        std::make_unique<win::RegValue_t<std::wstring>>(*m_key, L"Category" + std::to_wstring(n), defaultName);
    // GetDefaultNames reads each default without testing it, so a value lacking one must not get
    // into m_values.
    if (!value->GetDefault().IsSet()) throw glo::Assert_t("VDB_WaypointCategoryNames", 187);
    if (value->Get().size() > kMaxStoredLength) value->ResetToDefault();
    values.push_back(std::move(value));
  }
  // Assigned only after the last value succeeded: an exception in the loop leaves m_values empty,
  // and the next call loads afresh.
  m_values = std::move(values);
}

void WaypointCategoryNames_t::GetNames(std::vector<std::wstring>& out) {
  Load();
  std::lock_guard<std::recursive_mutex> guard(m_valuesLock);
  out.clear();
  for (const auto& value : m_values) out.push_back(value->Get());
}

void WaypointCategoryNames_t::GetDefaultNames(std::vector<std::wstring>& out) {
  Load();
  std::lock_guard<std::recursive_mutex> guard(m_valuesLock);
  out.clear();
  for (const auto& value : m_values) out.push_back(value->GetDefault().Get());
}

void WaypointCategoryNames_t::SetName(std::size_t index, const std::wstring& name) {
  glo::Assert(index < kCount, __FILE__, __LINE__);
  Load();
  {
    std::lock_guard<std::recursive_mutex> guard(m_valuesLock);
    m_values[index]->Set(name);
  }
  // Told outside the lock: a listener that reads the names or takes a lock
  // another setter holds while waiting here would otherwise deadlock.
  std::vector<WptCatNamesListener_t*> listeners;
  {
    std::lock_guard<std::mutex> guard(m_listenersLock);
    // The copy keeps the loop below valid when a callback changes the set; a listener added by a
    // callback is first told at the next change.
    listeners.assign(m_listeners.begin(), m_listeners.end());
  }
  for (WptCatNamesListener_t* listener : listeners) listener->OnCategoryNamesChanged();
}

void WaypointCategoryNames_t::AddListener(WptCatNamesListener_t* listener) {
  if (listener == nullptr) throw glo::Assert_t("VDB_WaypointCategoryNames", 120);
  std::lock_guard<std::mutex> guard(m_listenersLock);
  m_listeners.insert(listener);
}

void WaypointCategoryNames_t::RemoveListener(WptCatNamesListener_t* listener) {
  std::lock_guard<std::mutex> guard(m_listenersLock);
  m_listeners.erase(listener);
}

}  // namespace vdb
