/*
 * Keeps one process-wide window factory behind a mutex, makes windows through it, and turns
 * locations into list rows. SetSettingsWindows must have installed a factory before
 * CreateSettingsWindow is called, or the assertion there fails. The row making and the switch
 * between a filled and an emptied list work on their arguments alone and touch no shared state.
 */
#include "ppd/PPD_SettingsWindow.h"

#include <mutex>
#include <utility>

#include "glo/GLO_Exception.h"
#include "ppd/PPD_LocationList.h"

namespace ppd {

namespace {

std::mutex g_factoryLock;

// Built at its first use, so a call made during another file's static initialization still finds a
// constructed, empty factory.
SettingsWindowFactory_t& Factory() {
  static SettingsWindowFactory_t factory;
  return factory;
}

}  // namespace

SettingsWindowFactory_t SetSettingsWindows(SettingsWindowFactory_t factory) {
  std::lock_guard<std::mutex> lock(g_factoryLock);
  return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<SettingsWindowIntf_t> CreateSettingsWindow(wxWindow* parent,
                                                           std::vector<const LocationIntf_t*> locations,
                                                           bool freeSpaceMode, const std::wstring& remembered) {
  // The factory is copied under the lock and called outside it, so a factory that itself calls
  // SetSettingsWindows does not block on the non-recursive mutex.
  SettingsWindowFactory_t factory;
  {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    factory = Factory();
  }
  glo::Assert(static_cast<bool>(factory), __FILE__, __LINE__);
  std::unique_ptr<SettingsWindowIntf_t> window = factory(parent, std::move(locations), freeSpaceMode, remembered);
  glo::Assert(window != nullptr, __FILE__, __LINE__);
  return window;
}

void UpdateSettingsWindow(SettingsWindowIntf_t* window, bool withMaps) {
  if (window == nullptr) return;
  if (!withMaps) {
    if (window->IsListEnabled()) window->Clear();
  } else if (!window->IsListEnabled()) {
    window->Refresh();
  }
}

SettingsRows_t MakeSettingsRows(const std::vector<const LocationIntf_t*>& locations, bool freeSpaceMode,
                                const std::wstring& remembered) {
  SettingsRows_t rows;
  std::vector<std::wstring> names;
  for (const LocationIntf_t* location : locations) {
    names.push_back(location->GetName());
    rows.rows.emplace_back(location->GetName(), SizeText(*location, freeSpaceMode));
  }
  if (!names.empty()) rows.selected = SelectRow(names, remembered);
  return rows;
}

}  // namespace ppd
