/*
 * Hands the glo exception code two functions, one for debug lines and one for dumps, then
 * refreshes the fatal dump path and installs the fault translator.
 */
#include "win/WIN_Diagnostics.h"

#include "glo/GLO_Exception.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_MiniDump.h"
#include "win/impl/WIN_FatalDump.h"

namespace win {
namespace {

void WriteDebugLine(const std::string& line) {
  DebugServer_t& log = GetDebugServer();
  if (log.IsEnabled()) log << line;
}

std::wstring WriteMiniDump(const void* faultContext) {
  MiniDump_t dump(static_cast<const ExceptionPointers_t*>(faultContext));
  // An empty path tells the caller that no dump was written.
  return dump.IsWritten() ? dump.GetPath() : std::wstring();
}

}  // namespace

void InstallDiagnostics() {
  glo::ExceptionSinks_t sinks;
  sinks.writeDebugLine = &WriteDebugLine;
  sinks.writeMiniDump = &WriteMiniDump;
  glo::SetExceptionSinks(sinks);
  impl::RefreshFatalDumpPath();
  InstallSeTranslator();
}

}  // namespace win
