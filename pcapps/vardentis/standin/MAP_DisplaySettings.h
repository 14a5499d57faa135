#pragma once
// The map display settings, as far as the main frame needs them: the map
// detail, -3 ("Lowest") to 3 ("Highest").
//
// Stand-in until the map display's settings land (subsystem 9), which keep
// this name; the detail lives in memory for the run.

#include <functional>
#include <vector>

namespace map {

class DisplaySettings_t {
 public:
  static DisplaySettings_t& Instance();
  int GetDetail() const { return m_detail; }
  // Stores the detail (glo::OutOfRange_t outside -3 to 3) and tells the
  // listeners when it changed.
  void SetDetail(int detail);
  void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

 private:
  int m_detail = 0;
  std::vector<std::function<void()>> m_listeners;
};

}  // namespace map
