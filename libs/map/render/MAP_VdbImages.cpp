/*
 * Keeps one shared set of pictures that can be dropped at exit and come back on demand. Instance
 * constructs the set, registers the release hook once and then calls Reload, which does nothing
 * while the loaded flag is set. Load and Release are the two places that change the flag.
 */
#include "map/render/MAP_VdbImages.h"

#include <mutex>

#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "map/style/MAP_SharedResources.h"
#include "vdres/CustomResources_userdataicons.h"

namespace map {

namespace {

// Indexed by Index_t, so the order here must follow the enumeration; the ids themselves are not in
// ascending order.
constexpr int kVdbImageResourceIds[VdbImages_t::kCount] = {26546, 26549, 26550, 26551, 26552, 26547};

}  // namespace

VdbImages_t::VdbImages_t() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_userdataicons);
  Load();
}

void VdbImages_t::Load() {
  for (int i = 0; i < kCount; ++i) m_images[std::size_t(i)] = gdi::LoadResourceImage(kVdbImageResourceIds[i], L"PNG");
  // Set last: a thread that sees true also sees all the pictures, and a load that throws leaves
  // the flag false.
  m_loaded.store(true, std::memory_order_release);
}

void VdbImages_t::Reload() {
  if (m_loaded.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(m_loadLock);
  // Tested again under the lock, since another thread may have finished the load meanwhile.
  if (!m_loaded.load(std::memory_order_relaxed)) Load();
}

VdbImages_t& VdbImages_t::Instance() {
  static VdbImages_t images;
  static const bool releasedAtExit = [] {
    SetSharedResourceRelease(kReleaseUserDataIcons, [] { Instance().Release(); });
    return true;
  }();
  static_cast<void>(releasedAtExit);
  // A program that draws user data again after its end's release (a second
  // main frame in the same process) finds the pictures back.
  images.Reload();
  return images;
}

int VdbImages_t::GetResourceId(Index_t index) {
  glo::Assert(index >= 0 && index < kCount, __FILE__, __LINE__);
  return kVdbImageResourceIds[index];
}

const gdi::DibSection_t& VdbImages_t::Get(Index_t index) const {
  glo::Assert(index >= 0 && index < kCount, __FILE__, __LINE__);
  const auto& image = m_images[std::size_t(index)];
  glo::Assert(image != nullptr, __FILE__, __LINE__);
  return *image;
}

// References handed out earlier end here, so no thread may still be drawing with them.
void VdbImages_t::Release() noexcept {
  std::lock_guard<std::mutex> hold(m_loadLock);
  m_loaded.store(false, std::memory_order_release);
  for (auto& image : m_images) image.reset();
}

}  // namespace map
