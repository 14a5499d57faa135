#pragma once
// Connects the core library's exceptions to the debug log and the dump
// writer, and installs the process's fault handlers. The program's start-up
// calls it first thing (the test programs too), then InstallSeTranslator.

namespace win {

// Every glo::Exception_t then writes its line to the default debug log, and
// every glo::Assert_t and StructuredException_t leaves a dump. Also
// (re)computes the path the fatal-signal handler writes its dump to. Once per
// process it installs the fault handlers and ignores SIGXFSZ, so passing a
// file-size limit fails the write instead of ending the program.
void InstallDiagnostics();

}  // namespace win
