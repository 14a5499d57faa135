#pragma once
// Shared pieces of the error-report tests: fixed system facts, build
// metadata of each build type, and the schema check with xmllint.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "errlog/ERR_SystemTexts.h"
#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "support/TestEnv.h"

namespace errtest {

inline err::SystemFacts_t FixedFacts() {
  err::SystemFacts_t f;
  f.distribution = L"Debian GNU/Linux 13 (trixie)";
  f.kernelRelease = L"6.12.1-amd64";
  f.is64Bit = true;
  f.machine = L"x86_64";
  f.processorLevel = 6;
  f.processors = 8;
  f.model = 23;
  f.stepping = 10;
  f.totalMemoryBytes = 8ull << 30;
  return f;
}

// Installs the fixed facts while it lives.
class FixedFactsScope_t {
 public:
  FixedFactsScope_t() : m_previous(err::SetSystemFactsSource(&FixedFacts)) {}
  ~FixedFactsScope_t() { err::SetSystemFactsSource(m_previous); }

 private:
  err::SystemFactsSource_t m_previous;
};

inline vdres::BuildInfo_t BuildOf(const char* type, const char* partNumber = "006-A0123-00") {
  return vdres::BuildInfo_t{"Vardentis", "vardentis", 6, 16, 3, 1234, partNumber, "", "", type, "",
                            "1234", "Oct 14 2010", "08:33:45", "tester", "korvex-build", ""};
}

inline vdres::BuildInfo_t BuildInfoNamed(const char* productName, const char* type) {
  vdres::BuildInfo_t info = BuildOf(type);
  info.productName = productName;
  return info;
}

// Validates a document against the carried schemas with xmllint; returns
// xmllint's exit status (0 when valid).
inline int ValidateWithXmllint(const std::string& document, const std::string& schema = "ApplicationErrors.xsd") {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/errlog-check.xml";
  {
    std::ofstream out(path, std::ios::binary);
    out << document;
  }
  // Both schemas in one: a wrapper that imports them.
  const std::string wrapper = path + ".xsd";
  {
    std::ofstream out(wrapper);
    out << "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema'>"
        << "<xsd:import namespace='http://www.korvex.com/xmlschemas/ApplicationErrors/v1' schemaLocation='"
        << vdtest::SourcePath(VD_ERR_SCHEMA_DIR).string() << "/ApplicationErrors.xsd'/>"
        << "<xsd:import namespace='http://www.korvex.com/xmlschemas/BinaryFile/v1' schemaLocation='"
        << vdtest::SourcePath(VD_ERR_SCHEMA_DIR).string() << "/BinaryFile.xsd'/></xsd:schema>";
  }
  (void)schema;
  const std::string command = "xmllint --noout --schema '" + wrapper + "' '" + path + "' >/dev/null 2>&1";
  return std::system(command.c_str());
}

}  // namespace errtest
