#include "usb/USB_Exception.h"

#include <cwchar>

namespace usb {

std::wstring DataCardUnknown_t::MakeText(unsigned char manufacturer, unsigned char device) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"Unknown data card (Mfr=0x%X Dev=0x%X)", static_cast<unsigned>(manufacturer),
                static_cast<unsigned>(device));
  return buffer;
}

DataCardUnknown_t::DataCardUnknown_t(const char* sourceFile, unsigned line, unsigned char manufacturer,
                                     unsigned char device)
    : Exception_t(sourceFile, line, MakeText(manufacturer, device)), m_identification{manufacturer, device, 0, 0} {}

DataCardUnknown_t::DataCardUnknown_t(const char* sourceFile, unsigned line,
                                     const std::array<std::uint8_t, 4>& identification)
    : Exception_t(sourceFile, line, MakeText(identification[0], identification[1])),
      m_identification(identification) {}

namespace {

std::wstring PageText(std::uint32_t page) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"Data card is corrupted at page 0x%X", static_cast<unsigned>(page));
  return buffer;
}

}  // namespace

PageCorrupted_t::PageCorrupted_t(const char* sourceFile, unsigned line, std::uint32_t page)
    : CardCorrupted_t(sourceFile, line, PageText(page)), m_page(page) {}

AvtnRegionInvalid_t::AvtnRegionInvalid_t(const char* sourceFile, unsigned line, int region)
    : Exception_t(sourceFile, line,
                  L"Region " + std::to_wstring(region) + L" is not a valid region " +
                      L"number for transfer to an aviation data card.") {}

EzUsbDeviceError_t::EzUsbDeviceError_t(const char* sourceFile, unsigned line, unsigned code)
    : win::Error_t(sourceFile, line, code) {}

EzUsbDeviceError_t::EzUsbDeviceError_t(const char* sourceFile, unsigned line, unsigned code,
                                       const std::wstring& diagnostic)
    : win::Error_t(sourceFile, line, code) {
  SetMessage(diagnostic);
}

}  // namespace usb
