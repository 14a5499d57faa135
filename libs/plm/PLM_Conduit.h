#pragma once
// A registered conduit's description, owned while the object lives.

#include <memory>
#include <string>

namespace plm {

struct ConduitRecord_t;

class Conduit_t {
 public:
  // ConError_t when no conduit has the creator code.
  explicit Conduit_t(const std::string& creator);
  ~Conduit_t();
  Conduit_t(const Conduit_t&) = delete;
  Conduit_t& operator=(const Conduit_t&) = delete;

 private:
  std::unique_ptr<ConduitRecord_t> m_record;
};

bool IsConduitInstalled(const std::string& creator);

}  // namespace plm
