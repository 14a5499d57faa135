// devsim: serves a simulated receiver on a new pseudo-terminal. It prints
// the slave's path on the first line of its output and serves until it is
// interrupted (SIGINT or SIGTERM).
//
//   devsim [--profile old|classic|newer|usb] [--pacing <baud>|line]
//          [--faults <script file>] [--log <file>]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "devsim/DevSimFaults.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimReceiver.h"
#include "devsim/DevSimSerial.h"

namespace {
// volatile sig_atomic_t is the type a signal handler may portably write; the handler sets the flag
// and main does the actual shutdown.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Returns the exit status for a bad command line, log path or fault script (2), so main can return
// it directly; a device that fails to start exits with 1 instead.
int Usage(const std::string& why) {
  std::cerr << "devsim: " << why << "\n"
            << "usage: devsim [--profile old|classic|newer|usb] [--pacing <baud>|line] [--faults <file>] [--log <file>]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string profileName = "newer", pacing, faultsPath, logPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. With "--log" as the last argument it returns false and leaves the target
    // unchanged.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--profile") ok = value(profileName);
    else if (arg == "--pacing") ok = value(pacing);
    else if (arg == "--faults") ok = value(faultsPath);
    else if (arg == "--log") ok = value(logPath);
    else if (arg == "--help" || arg == "-h") return Usage("serves a simulated receiver on a pseudo-terminal");
    else return Usage("unknown option " + arg);
    if (!ok) return Usage(arg + " needs a value");
  }
  auto profile = devsim::ProfileByName(profileName);
  if (!profile) return Usage("unknown profile " + profileName);

  devsim::SerialOptions options;
  if (pacing == "line") {
    options.pacingFollowsLine = true;
  } else if (!pacing.empty()) {
    char* end = nullptr;
    unsigned long rate = std::strtoul(pacing.c_str(), &end, 10);
    // The whole text must be a number: "9600x" stops at the x and is refused, as are 0 and rates
    // above 4000000. "-1" wraps to a huge value in strtoul and fails the same upper limit, so the
    // cast below cannot lose bits.
    if (!end || *end || rate == 0 || rate > 4000000) return Usage("--pacing takes a rate in baud or line");
    options.pacingRate = static_cast<std::uint32_t>(rate);
  }

  devsim::Log log;
  if (!logPath.empty() && !log.WriteTo(logPath)) return Usage("cannot write the log " + logPath);
  devsim::FaultInjector faults;
  if (!faultsPath.empty()) {
    std::ifstream in(faultsPath);
    if (!in) return Usage("cannot read the fault script " + faultsPath);
    std::stringstream text;
    text << in.rdbuf();
    // An empty result means the script was accepted; otherwise the text describes the error.
    auto error = devsim::ParseFaultScript(text.str(), faults);
    if (!error.empty()) return Usage("fault script " + error);
  }

  // Installed before the device starts, so a signal during startup only sets the flag: the loop
  // below then ends at once and Stop still runs.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // The receiver and the device work on log and faults, and the device on the receiver, so the
  // declaration order matters: locals are destroyed in reverse, the device first.
  devsim::Receiver receiver(*profile, log, faults);
  devsim::SerialDevice device(receiver, log, faults, options);
  std::string error;
  if (!device.Start(&error)) {
    std::cerr << "devsim: " << error << "\n";
    return 1;
  }
  // endl flushes, so a parent process reading through a pipe gets the path at once rather than
  // when the buffer fills.
  std::cout << device.SlavePath() << std::endl;
  while (!gStop) ::usleep(50 * 1000);
  device.Stop();
  return 0;
}
