/*
 * Builds the dump's path from the build's metadata and fills a request for impl::WriteDumpFile.
 * Exceptions are swallowed on the way, so callers learn the outcome from IsWritten alone.
 */
#include "win/WIN_MiniDump.h"

#include <csignal>
#include <cstdio>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/impl/WIN_DumpWriter.h"

namespace win {

std::wstring GetMiniDumpFileName(const AppMetaData_t& meta) {
  std::wstring name = meta.GetProductName() + L"_";
  // Revision text, when set, takes precedence even for an official build.
  if (auto revision = meta.GetRevisionText(); revision.IsSet()) {
    name += meta.GetBuildAccount() + L"_" + meta.GetBuildDateText() + L"_" + meta.GetBuildType() + L"_" + revision.Get();
  } else if (meta.IsOfficialBuild()) {
    name += meta.GetVersionText();
  } else {
    name += meta.GetBuildAccount() + L"_" + meta.GetBuildDateText() + L"_" + meta.GetBuildType() + L"_" +
            meta.GetVersionText();
  }
  name += L".dmp";
  // Runs over the finished name, so product and version text are covered too: "My App_1.dmp"
  // becomes "My-App_1.dmp".
  for (wchar_t& c : name)
    if (std::wstring_view(L" \"*/:<>?\\|").find(c) != std::wstring_view::npos) c = L'-';
  return name;
}

std::wstring GetMiniDumpPath() { return GetAppTempFolder() + GetMiniDumpFileName(GetAppMetaData()); }

MiniDump_t::MiniDump_t() : MiniDump_t(nullptr) {}

MiniDump_t::MiniDump_t(const ExceptionPointers_t* pointers) {
  try {
    // If this throws, Write is not called and the path stays empty.
    m_path = GetMiniDumpPath();
  } catch (...) {
    return;  // no folder to write to: no dump
  }
  Write(pointers);
}

void MiniDump_t::Write(const ExceptionPointers_t* pointers) {
  m_written = false;
  try {
    std::string path = glo::ToUtf8(m_path);
    std::string version = glo::ToUtf8(GetAppMetaData().GetVersionText());
    // The request holds bare pointers, so this buffer and both strings must live until
    // WriteDumpFile returns. The buffer may be refilled below after its address is taken.
    char reason[64] = "Dump requested (no fault)";
    impl::DumpRequest_t request;
    request.path = path.c_str();
    request.programVersion = version.c_str();
    request.reason = reason;
    if (pointers) {
      if (pointers->record)
        std::snprintf(reason, sizeof reason, "Structured exception 0x%08X", pointers->record->code);
      request.signal = pointers->signal;
      request.info = static_cast<const siginfo_t*>(pointers->signalInfo);
      request.context = pointers->context;
    }
    m_written = impl::WriteDumpFile(request);
  } catch (...) {
    m_written = false;
  }
}

}  // namespace win
