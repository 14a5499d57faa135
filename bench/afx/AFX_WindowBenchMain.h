#pragma once
// The main of a benchmark program that shows windows: a private user
// registry (the lists keep their layouts there), the window harness's own X
// server, the benchmarks, and everything removed again.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AFX_WindowHarness.h"

namespace vdbench {

// afterStart runs once the window system is up, before the benchmarks.
inline int RunWindowBenchmarks(int argc, char** argv, void (*afterStart)() = nullptr) {
  std::string root = (std::filesystem::temp_directory_path() / "vdbench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  setenv("KORVEX_USER_ROOT", root.c_str(), 1);
  std::string error;
  if (!vdwx::StartWindowSystem(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (afterStart != nullptr) afterStart();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vdwx::StopWindowSystem();
  std::filesystem::remove_all(root);
  return 0;
}

}  // namespace vdbench
