/*
 * Builds the messages of the handheld failures in layers: the base constructor appends the device
 * name, then each derived constructor adds its own lines behind it.
 */
#include "ppd/PPD_Exception.h"

#include <string>

#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Rapi.h"
#include "win/WIN_Error.h"

namespace ppd {

// The name is read before any base is built, by delegating to the constructor below.
Exception_t::Exception_t(const char* sourceFile, unsigned line)
    : Exception_t(GetConnection().GetDeviceName(), sourceFile, line) {}

Exception_t::Exception_t(const std::wstring& deviceName, const char* sourceFile, unsigned line)
    : glo::CommunicationsError_t(sourceFile, line), m_deviceName(deviceName) {
  AppendMessage(deviceName);
}

Error_t::Error_t(const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line), m_lastError(GetRapi().GetLastError()) {
  AppendMessage(L"\n" + win::GetSystemErrorText(m_lastError, 1033));
  SetDetail(std::to_string(m_lastError));
}

// Delegation runs first, so the invoke result follows the system's text for the last error.
Error_t::Error_t(const char* sourceFile, unsigned line, std::int32_t invokeResult) : Error_t(sourceFile, line) {
  AppendMessage(L"\nInvoke Result: " + std::to_wstring(invokeResult));
}

UnknownApiVersion_t::UnknownApiVersion_t(std::int32_t version, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line) {
  AppendMessage(L"\nVersion: " + std::to_wstring(version));
}

}  // namespace ppd
