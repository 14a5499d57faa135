#pragma once
// Texts of update-server replies for tests: Version, Response and the
// Responses document around them.

#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "upd/UPD_Binding.h"

namespace updtest {

// "6.17.0.0" and a build type as a Version element.
inline std::string VersionXml(const std::string& numbers, const std::string& type) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = numbers.find('.', start)) != std::string::npos; start = dot + 1)
    parts.push_back(numbers.substr(start, dot - start));
  parts.push_back(numbers.substr(start));
  return "<Version><VersionMajor>" + parts.at(0) + "</VersionMajor><VersionMinor>" + parts.at(1) +
         "</VersionMinor><BuildMajor>" + parts.at(2) + "</BuildMajor><BuildMinor>" + parts.at(3) +
         "</BuildMinor><BuildType>" + type + "</BuildType></Version>";
}

inline std::string ResponseXml(const std::string& partNumber, const std::string& updates = {}) {
  return "<Response><RequestedPartNumber>" + partNumber + "</RequestedPartNumber>" + updates + "</Response>";
}

inline std::string Responses(const std::string& content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Responses xmlns=\"" + glo::ToUtf8(updpc2::kNamespace) + "\">" +
         content + "</Responses>";
}

}  // namespace updtest
