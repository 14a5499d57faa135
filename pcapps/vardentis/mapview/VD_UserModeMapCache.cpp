#include "mapview/VD_UserModeMapCache.h"

#include "map/style/MAP_DisplaySettings.h"
#include "thr/THR_CancelRequested.h"

namespace vd {

namespace {
// The display collection's kind of cache: at most 40 maps kept open.
constexpr int kDisplayCacheKind = 1;
}  // namespace

UserModeMapCache_t::UserModeMapCache_t(const mpl::MapFactory_t& factory, map::DisplaySettings_t* settings)
    : map::MapCache_t(factory, kDisplayCacheKind),
      m_settings(settings != nullptr ? *settings : map::DisplaySettings_t::Instance()) {}

UserModeMapCache_t::~UserModeMapCache_t() {
  // The flag is never stored, but another window of this run must not
  // find it set.
  if (m_userMode) m_settings.SetUserMapMode(false);
}

void UserModeMapCache_t::EnterUserMode(const tdb::Product_t& product, const MapSet_t& chosen) {
  m_chosen = chosen;
  thr::CancelRequestedFunctor_t cancel;
  Update(product, kLoadLevel, cancel);
  m_userMode = true;
  m_settings.SetUserMapMode(true);
}

void UserModeMapCache_t::LeaveUserMode() {
  m_userMode = false;
  m_settings.SetUserMapMode(false);
}

}  // namespace vd
