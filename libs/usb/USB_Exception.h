#pragma once
// The failures of the data-card programmer and its cards. Every one but the
// driver's own failure is a communications error, so the transfer workers
// show them as messages.

#include <array>
#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"

namespace usb {

class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// The programmer reports no card in its slot.
class DataCardMissing_t : public Exception_t {
 public:
  DataCardMissing_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line, L"Data card is missing") {}
};

// A card whose chips the table does not list: "Unknown data card (Mfr=0x1
// Dev=0xA2)", the codes in upper-case hexadecimal without leading zeros. It
// keeps the identification the programmer gave.
class DataCardUnknown_t : public Exception_t {
 public:
  DataCardUnknown_t(const char* sourceFile, unsigned line, unsigned char manufacturer, unsigned char device);
  DataCardUnknown_t(const char* sourceFile, unsigned line, const std::array<std::uint8_t, 4>& identification);
  static std::wstring MakeText(unsigned char manufacturer, unsigned char device);
  const std::array<std::uint8_t, 4>& GetIdentification() const { return m_identification; }

 private:
  std::array<std::uint8_t, 4> m_identification{};
};

class CardCorrupted_t : public Exception_t {
 public:
  CardCorrupted_t(const char* sourceFile, unsigned line, const std::wstring& message = L"Data card is corrupted")
      : Exception_t(sourceFile, line, message) {}
};

class BbtCorrupted_t : public CardCorrupted_t {
 public:
  BbtCorrupted_t(const char* sourceFile, unsigned line) : CardCorrupted_t(sourceFile, line, L"BBT is corrupted") {}
};

// "Data card is corrupted at page 0x1F": the page number in upper-case
// hexadecimal.
class PageCorrupted_t : public CardCorrupted_t {
 public:
  PageCorrupted_t(const char* sourceFile, unsigned line, std::uint32_t page);
  std::uint32_t GetPage() const { return m_page; }

 private:
  std::uint32_t m_page;
};

class AvtnRegionInvalid_t : public Exception_t {
 public:
  AvtnRegionInvalid_t(const char* sourceFile, unsigned line, int region);
};

class AvtnDataCardUnknown_t : public Exception_t {
 public:
  AvtnDataCardUnknown_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : Exception_t(sourceFile, line, message) {}
};

// A failed call of the programmer's driver, with the system's code; its
// message is the system's text or a diagnostic the caller composed.
class EzUsbDeviceError_t : public win::Error_t {
 public:
  EzUsbDeviceError_t(const char* sourceFile, unsigned line, unsigned code);
  EzUsbDeviceError_t(const char* sourceFile, unsigned line, unsigned code, const std::wstring& diagnostic);
};

}  // namespace usb
