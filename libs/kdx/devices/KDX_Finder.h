#pragma once
// The device finders: each looks for connected devices of one kind of
// connection and appends a new device for each one it finds. The device
// finder runs them in the order of the default list and owns what they find.

#include <string>
#include <vector>

#include "kdx/core/KDX_Device.h"

namespace tui {
class MessageBoxIntf_t;
}

namespace kdx {

// Owned by the device finder; a finder appends and never removes.
using DeviceList_t = std::vector<Device_t*>;

class FinderIntf_t {
 public:
  virtual ~FinderIntf_t() = default;
  // Appends every device found; messages are shown through the interface.
  virtual void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) = 0;
  // Called on every finder before each search.
  virtual void Reset() {}
};

// The base of every finder; each adds its own CreateDevice, which makes each
// device it appends.
class Finder_t : public FinderIntf_t {};

// Receivers on USB. A driver newer than the program shows 5831 and ends the
// search; a path that does not answer is skipped.
class UsbFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& devicePath);
};

// The HotSync users of the Palm desktop, when the program's machine key has
// the handheld's subkey.
class PalmDeviceFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& userName);
};

// A Windows Mobile handheld with a device description, else a Pocket PC.
class WindowsMobileDeviceFinder_t : public Finder_t {
 public:
  static constexpr const wchar_t* kDescriptionPath = L"/Korvex/KorvexDevice.XML";
  static constexpr const wchar_t* kStorageDescriptionPath = L"/Storage/Korvex/KorvexDevice.XML";
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& descriptionPath);
  virtual Device_t* CreatePocketPcDevice();
};

// Names for the programmers found: the text alone for one, numbered from 1
// when there are more.
std::vector<std::wstring> NameProgrammers(const std::wstring& text, std::size_t count);

class DataCardDeviceFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& displayName, const std::wstring& deviceName);
};

class AviationDataCardDeviceFinder_t : public Finder_t {
 public:
  // checkCard: each programmer must hold a card to be listed.
  explicit AviationDataCardDeviceFinder_t(bool checkCard) : m_checkCard(checkCard) {}
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& displayName, const std::wstring& deviceName);
  bool ChecksCard() const { return m_checkCard; }

 private:
  bool m_checkCard;
};

// The drives with a usable device description.
class KorvexMassStorageFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  void Reset() override;
  // root: the drive's mount point, ending with "/".
  virtual Device_t* CreateDevice(const std::wstring& root, const std::wstring& displayName,
                                 const std::wstring& descriptionPath);
};

// The folders of the per-user "Devices" folder that stand for units.
class ProxyKorvexMassStorageFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& root, const std::wstring& name,
                                 const std::wstring& descriptionPath);
};

// Plain removable drives, and those without a medium when asked.
class RemovableMediaFinder_t : public Finder_t {
 public:
  explicit RemovableMediaFinder_t(bool includeNotReady) : m_includeNotReady(includeNotReady) {}
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  void Reset() override;
  virtual Device_t* CreateDevice(const std::wstring& root, const std::wstring& displayName);
  bool IncludesNotReady() const { return m_includeNotReady; }

 private:
  bool m_includeNotReady;
};

// The route planner's handheld, as its info file in the temporary folder
// describes it.
class TavrinProxyDeviceFinder_t : public Finder_t {
 public:
  static constexpr const wchar_t* kInfoFile = L"TavrinInfo.xml";
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& infoPath);
};

// The mobile-PC application's folder among the "Devices".
class MobilePcDeviceFinder_t : public Finder_t {
 public:
  static constexpr const wchar_t* kName = L"Korvex Mobile PC";
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  virtual Device_t* CreateDevice(const std::wstring& name, const std::wstring& descriptionPath);
};

// Phones that carry a device description.
class SymbianDeviceFinder_t : public Finder_t {
 public:
  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
};

// The per-user folder of device folders.
std::wstring GetDevicesFolder();

}  // namespace kdx
