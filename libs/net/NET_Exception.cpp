/*
 * Builds the wide message texts of the two exceptions that carry request and reply text,
 * converting each from the ASCII code page.
 */
#include "net/NET_Exception.h"

#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace net {

InvalidRequest_t::InvalidRequest_t(const char* sourceFile, unsigned line, const std::string& request)
    : Exception_t(sourceFile, line, glo::ToWideString(request, win::GetAsciiCodePage())), m_request(request) {}

namespace {

// An empty text gets no line: request "a" with an empty response gives "Request=a" and a line
// feed, two empty texts an empty message.
std::wstring InvalidResponseText(const std::string& request, const std::string& response) {
  std::wstring text;
  if (!request.empty()) text += L"Request=" + glo::ToWideString(request, win::GetAsciiCodePage()) + L"\n";
  if (!response.empty()) text += L"Response=" + glo::ToWideString(response, win::GetAsciiCodePage()) + L"\n";
  return text;
}

}  // namespace

InvalidResponse_t::InvalidResponse_t(const char* sourceFile, unsigned line, const std::string& request,
                                     const std::string& response)
    : Exception_t(sourceFile, line, InvalidResponseText(request, response)) {}

}  // namespace net
