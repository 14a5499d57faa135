#pragma once
// Tests of the update client: texts of update-server replies (Version,
// Response and the Responses document around them), and machine settings
// that point the maker's web server at a test server.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "upd/UPD_Binding.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"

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

#ifdef VD_UPD_SCHEMA_DIR
// Whether xmllint (the test's own judge) finds the document valid against
// the schema file of the folder the tests name.
inline bool XmllintAccepts(const std::string& bytes, const std::string& schemaFile) {
  const auto folder = vdtest::MakeTempDir("updlint");
  vdtest::WriteFileBytes(folder / "doc.xml", bytes);
  const std::string schema = vdtest::SourcePath(VD_UPD_SCHEMA_DIR).string() + "/" + schemaFile;
  const vdtest::ProgramResult_t run =
      vdtest::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, (folder / "doc.xml").string()});
  if (!run.started) ADD_FAILURE() << "xmllint could not be started";
  return run.exitCode == 0;
}
#endif

// The machine store of this run: the program's key names the server at
// 127.0.0.1 on the port and, when a file is given, trusts that authority.
// It must be written before anything of the process reads the store.
class MachineSettings_t {
 public:
  MachineSettings_t(int port, const std::string& caFile) {
    const std::filesystem::path path = win::ToSystemPath(win::GetMachineRegistryPath());
    std::filesystem::create_directories(path.parent_path());
    win::RegStore_t::Open(path.wstring(), false, m_store);
    m_root = win::RegKey_t::MakeRoot(m_store, L"HKEY_LOCAL_MACHINE", true);
    const win::RegKey_t key(m_root, L"Software\\Korvex\\" + win::GetAppMetaData().GetProductName());
    key.SetStringValue(L"WebServer", L"127.0.0.1");
    std::uint8_t bytes[win::RegTraits_t<unsigned short>::kSize];
    win::RegTraits_t<unsigned short>::Encode(static_cast<unsigned short>(port), bytes);
    key.SetValue(L"ServerPort", win::RegTraits_t<unsigned short>::kType, bytes, sizeof bytes);
    if (!caFile.empty()) key.SetStringValue(L"ExtraCAFile", glo::FromUtf8(caFile));
  }
  win::RegKey_t Company() const { return win::RegKey_t(m_root, L"Software\\Korvex"); }

 private:
  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_root;
};

// A machine store of its own (a child run's KORVEX_MACHINE_ROOT) whose
// company key holds the updater's server settings: host, port, test address
// and the path prefix all name the test's server, so that no value falls
// back to the maker's host.
inline void WriteUpdaterSettings(const std::filesystem::path& machineRoot, int port, const std::string& testUrl,
                                 const std::string& urlPath = "support/") {
  std::filesystem::create_directories(machineRoot);
  std::shared_ptr<win::RegStore_t> store;
  win::RegStore_t::Open((machineRoot / "registry.sqlite").wstring(), false, store);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", true);
  const win::RegKey_t key(root, L"Software\\Korvex");
  key.SetStringValue(L"UpdateWebServer", L"127.0.0.1");
  std::uint8_t bytes[win::RegTraits_t<unsigned short>::kSize];
  win::RegTraits_t<unsigned short>::Encode(static_cast<unsigned short>(port), bytes);
  key.SetValue(L"UpdateServerPort", win::kRegBinary, bytes, sizeof bytes);
  key.SetStringValue(L"UpdateTestUrl", glo::FromUtf8(testUrl));
  key.SetStringValue(L"UpdateUrlPath", glo::FromUtf8(urlPath));
}

}  // namespace updtest
