#pragma once
// The conduit settings of one HotSync user.

#include <cstdint>
#include <optional>
#include <string>

namespace plm {

class Settings_t {
 public:
  explicit Settings_t(std::uint32_t userId) : m_userId(userId) {}
  // The track conduit's "FileName" setting; nothing when it is empty.
  std::optional<std::wstring> GetTrackFileName() const;

 private:
  std::uint32_t m_userId;
};

// The object of the user's id, made at first use and kept for the run.
// Error_t when there is no such user.
Settings_t& GetSettings(const std::wstring& userName);

}  // namespace plm
