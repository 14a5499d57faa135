#pragma once
// Every object of the XML layer holds one: building it makes sure the parser
// library has been started in this process.

namespace xml {

class PlatformGuard_t {
 public:
  PlatformGuard_t();
};

}  // namespace xml
