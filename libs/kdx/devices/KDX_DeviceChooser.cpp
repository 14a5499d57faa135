#include "kdx/devices/KDX_DeviceChooser.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr const char* kChooserSource = "KDX_DeviceDialog";
constexpr unsigned kTextNoneFound = 8410;
constexpr unsigned kTextNoneUsable = 8411;

}  // namespace

DeviceChooser_t::DeviceChooser_t(const TransferKinds_t& kinds, const glo::Optional_t<std::uint32_t>& unitId)
    : m_kinds(kinds), m_unitId(unitId) {}

DeviceChooser_t::~DeviceChooser_t() = default;

DeviceChooserViewIntf_t& DeviceChooser_t::View() const {
  glo::Assert(m_view != nullptr, kChooserSource, __LINE__);
  return *m_view;
}

void DeviceChooser_t::Open(const ChooserSize_t& openingSize) {
  m_openingSize = openingSize;
  View().EnableList(false);
  View().EnableFindButton(false);
}

void DeviceChooser_t::OnFirstSearch() {
  View().EnableFindButton(true);
  Refresh();
  m_searched = true;
}

void DeviceChooser_t::OnFindDevice() {
  m_shownOptions = -1;
  const std::size_t found = Refresh();
  if (!m_listed.empty()) return;
  View().ShowMessage(win::ResourceString_t(found > 0 ? kTextNoneUsable : kTextNoneFound, kChooserSource, __LINE__).Get());
}

bool DeviceChooser_t::IsDeviceUsable(Device_t* device) {
  glo::Assert(device != nullptr, kChooserSource, __LINE__);
  return !IntersectKinds(device->GetSupportedTransfers(), m_kinds).empty();
}

glo::SmartPtr_t<Finders_t> DeviceChooser_t::CreateFinders(bool quickSearch) {
  return CreateDefaultFinders(quickSearch);
}

std::size_t DeviceChooser_t::Refresh() {
  glo::SmartPtr_t<Finders_t> finders = CreateFinders(!m_searched);
  glo::Assert(finders.Get() != nullptr, kChooserSource, __LINE__);
  m_finder.Find(finders, View().GetMessages(), true);
  const DeviceList_t& devices = m_finder.GetDevices();
  m_listed.clear();
  std::vector<std::wstring> names;
  int chosen = -1;
  for (Device_t* device : devices) {
    glo::Assert(device != nullptr, kChooserSource, __LINE__);
    try {
      if (!IsDeviceUsable(device)) continue;
      const std::wstring name = device->GetName();
      if (m_unitId.IsSet() && device->GetSupportedTransfers().count(kind::kReadUnitId) &&
          device->GetUnitId() == m_unitId.Get())
        chosen = static_cast<int>(names.size());
      names.push_back(name);
      m_listed.push_back(device);
    } catch (const glo::CommunicationsError_t&) {
      // A device that does not answer now is left out.
    }
  }
  View().SetEntries(names);
  if (chosen < 0 && !names.empty()) {
    const std::wstring last = GetDeviceSettings().lastDevice.Get();
    const glo::NoCaseEqual_t equal;
    const auto match = std::find_if(names.begin(), names.end(), [&](const std::wstring& n) { return equal(n, last); });
    chosen = match == names.end() ? 0 : static_cast<int>(match - names.begin());
  }
  View().Select(chosen);
  View().FitDropDown();
  OnSelectionChanged(chosen);
  View().EnableList(!names.empty());
  return devices.size();
}

void DeviceChooser_t::OnSelectionChanged(int index) {
  m_selection = index >= 0 && index < static_cast<int>(m_listed.size()) ? index : -1;
  if (m_shownOptions >= 0 && m_shownOptions < static_cast<int>(m_listed.size()) &&
      m_listed[m_shownOptions]->HasTransferOptions(m_kinds))
    View().HideOptions(*m_listed[m_shownOptions], m_kinds);
  m_shownOptions = -1;
  ChooserSize_t extra;
  Device_t* device = GetSelectedDevice();
  if (device && device->HasTransferOptions(m_kinds)) {
    m_shownOptions = m_selection;
    const ChooserSize_t place = View().GetOptionsPlace();
    const ChooserSize_t options = View().ShowOptions(*device, m_kinds);
    extra.height = options.height + place.height;
    extra.width = std::max(0, options.width - place.width);
  }
  glo::Assert(m_openingSize.IsSet(), kChooserSource, __LINE__);
  const ChooserSize_t current = View().GetSize();
  View().SetSize({std::max(m_openingSize.Get().width + extra.width, current.width),
                  m_openingSize.Get().height + extra.height});
  View().RepaintText();
  for (DeviceDialogListener_t* listener : std::vector<DeviceDialogListener_t*>(m_listeners.begin(), m_listeners.end()))
    listener->OnDeviceSelectionChanged();
}

void DeviceChooser_t::AddListener(DeviceDialogListener_t* listener) {
  glo::Assert(listener != nullptr, kChooserSource, __LINE__);
  m_listeners.insert(listener);
  listener->OnDeviceSelectionChanged();
}

Device_t* DeviceChooser_t::GetSelectedDevice() const {
  return m_selection >= 0 && m_selection < static_cast<int>(m_listed.size()) ? m_listed[m_selection] : nullptr;
}

void DeviceChooser_t::RememberSelectedDevice() {
  if (Device_t* device = GetSelectedDevice()) GetDeviceSettings().lastDevice.Set(device->GetName());
}

}  // namespace kdx
