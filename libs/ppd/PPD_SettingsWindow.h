#pragma once
// The storage-location window the handheld devices embed in the transfer
// dialog, as the devices see it; the window side installs the factory. The
// rows it shows are made here.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ppd/PPD_Device.h"

class wxWindow;

namespace ppd {

class SettingsWindowIntf_t {
 public:
  virtual ~SettingsWindowIntf_t() = default;
  virtual wxWindow* GetWindow() = 0;
  // Fills the list from the locations, the remembered one selected.
  virtual void Refresh() = 0;
  // Empties and disables the list.
  virtual void Clear() = 0;
  virtual bool IsListEnabled() const = 0;
  // The index of the chosen location; nothing when none is.
  virtual std::optional<std::size_t> GetSelection() const = 0;
};

// (parent, locations (not owned, living as long as the window), free-space
// mode, remembered name) → the window, filled.
using SettingsWindowFactory_t = std::function<std::unique_ptr<SettingsWindowIntf_t>(
    wxWindow* parent, std::vector<const LocationIntf_t*> locations, bool freeSpaceMode, std::wstring remembered)>;

// Installs the factory and returns the one before (empty: none).
SettingsWindowFactory_t SetSettingsWindows(SettingsWindowFactory_t factory);
// glo::Assert_t without a factory installed.
std::unique_ptr<SettingsWindowIntf_t> CreateSettingsWindow(wxWindow* parent,
                                                           std::vector<const LocationIntf_t*> locations,
                                                           bool freeSpaceMode, const std::wstring& remembered);

// The window as the chosen kinds change: with maps an empty (disabled) list
// is filled again, without them a filled one is emptied. Nothing without a
// window.
void UpdateSettingsWindow(SettingsWindowIntf_t* window, bool withMaps);

// The rows of the list: (name, size text) per location, and the row to
// select (none for an empty list).
struct SettingsRows_t {
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  std::optional<std::size_t> selected;
};
SettingsRows_t MakeSettingsRows(const std::vector<const LocationIntf_t*>& locations, bool freeSpaceMode,
                                const std::wstring& remembered);

}  // namespace ppd
