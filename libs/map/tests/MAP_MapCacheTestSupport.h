#pragma once
// The installed product of the map tests (mpl/tests/InstalledMapsFixture.h)
// and what the map cache's tests record.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/maps/MAP_MapCache.h"
#include "mpl/tests/InstalledMapsFixture.h"
#include "thr/THR_CancelRequested.h"

namespace maptest {

// Records what a map cache tells its listener.
class RecordingListener_t : public map::MapCacheListener_t {
 public:
  struct Event_t {
    char kind;  // 'C' cleared, 'R' removed, 'A' added, 'L' resolution changed
    const mpl::MapReference_t* reference;
    std::uint32_t value;
    friend bool operator==(const Event_t&, const Event_t&) = default;
  };
  void OnCleared() override { events.push_back({'C', nullptr, 0}); }
  void OnMapRemoved(mpl::MapReference_t* r) override { events.push_back({'R', r, 0}); }
  void OnMapAdded(mpl::MapReference_t* r) override { events.push_back({'A', r, 0}); }
  void OnResolutionChanged(const tdb::Product_t&, std::uint8_t resolution) override {
    events.push_back({'L', nullptr, resolution});
  }
  std::vector<Event_t> events;
};

// Cancels after the given number of questions (never when negative).
class CountdownCancel_t : public thr::CancelRequestedFunctor_t {
 public:
  explicit CountdownCancel_t(int answersBeforeCancel) : m_left(answersBeforeCancel) {}
  bool IsRequested() override {
    ++asked;
    if (m_left < 0) return false;
    if (m_left == 0) return true;
    --m_left;
    return false;
  }
  int asked = 0;

 private:
  int m_left;
};

}  // namespace maptest
