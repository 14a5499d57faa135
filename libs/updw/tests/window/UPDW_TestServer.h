#pragma once
// The one loopback HTTPS server of the update tests' program, and the
// machine settings that point the maker's web server at it and trust its
// authority: the settings are read once per process, so every test file of
// the program shares this one.

#include "UPD_TestSupport.h"
#include "support/TestHttpServer.h"

namespace updtest {

struct Harness_t {
  vdtest::TestHttpServer_t server{vdtest::TestHttpServer_t::Mode_t::kTls};
  MachineSettings_t settings{server.Port(), server.CaFile()};
};

inline Harness_t& SharedServer() {
  static Harness_t* harness = new Harness_t;
  return *harness;
}

}  // namespace updtest
