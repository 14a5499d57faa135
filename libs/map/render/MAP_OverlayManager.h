#pragma once
// Image overlays drawn under the map: ground overlays (an image file
// stretched over a geographic box) and the process-wide manager that
// indexes them by box, draws the ones meeting a target into a renderer,
// keeps recently used images in a cache and tells its listeners which area
// changed.
//
// The program itself registers no overlay; Add is there for tests and for
// a later source of overlays. Render is called from the tile workers as
// well as from the user interface thread, so every operation takes the
// manager's lock; listeners are called with it released.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "geo/GEO_Box.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_MRUCache.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_RenderIntf.h"
#include "mat/MAT_SpatialIndex.h"

namespace map {

class GroundOverlay_t : public glo::RefCounter_t {
 public:
  GroundOverlay_t(const std::wstring& imagePath, const geo::Box_t& box, std::int32_t drawOrder = 0,
                  bool alwaysDraw = false, bool useDecoder = false);

  // Decodes the image file unless an image is held; a file that yields no
  // image raises vdb::InvalidOverlay_t ("Image not found: " or "Image not
  // valid: " and the path).
  void Load();
  void Unload() { m_image = nullptr; }
  bool IsLoaded() const { return m_image.Get() != nullptr; }
  const glo::SmartPtr_t<gdi::DibSection_t>& GetImage() const { return m_image; }

  const geo::Box_t& GetBox() const { return m_box; }
  // Clears the resolution, which belonged to the old box.
  void SetBox(const geo::Box_t& box);
  // Semicircles of longitude per image pixel, when an image is held.
  void ComputeResolution();
  const glo::Optional_t<double>& GetResolution() const { return m_resolution; }
  void SetResolution(double resolution) { m_resolution = resolution; }

  const std::wstring& GetImagePath() const { return m_imagePath; }
  std::int32_t GetDrawOrder() const { return m_drawOrder; }
  bool GetAlwaysDraw() const { return m_alwaysDraw; }

  // Stretches the image over the pixels its box takes in a target of the
  // given box and size; nothing without an image.
  void Draw(gdi::RenderIntf_t& renderer, const geo::Box_t& target, float width, float height) const;

 private:
  glo::SmartPtr_t<gdi::DibSection_t> m_image;
  std::wstring m_imagePath;
  geo::Box_t m_box;
  glo::Optional_t<double> m_resolution;
  std::int32_t m_drawOrder;
  bool m_alwaysDraw;
  bool m_useDecoder;
};

using GroundOverlayPtr_t = glo::SmartPtr_t<GroundOverlay_t>;

// A listener failed while it was told of a changed area.
class OverlayListenerException_t : public glo::Exception_t {
 public:
  // The message: "Original exception: ", the caught message, its source
  // file and its line, without separators.
  OverlayListenerException_t(const char* sourceFile, unsigned line, const glo::Exception_t& caught,
                             const geo::Box_t& area);
  const geo::Box_t& GetArea() const { return m_area; }

 private:
  geo::Box_t m_area;
};

class OverlayRemovedListenerException_t : public OverlayListenerException_t {
 public:
  using OverlayListenerException_t::OverlayListenerException_t;
};

class OverlayManager_t {
 public:
  class Listener_t {
   public:
    virtual ~Listener_t() = default;
    virtual void OnOverlayAdded(const geo::Box_t& area) = 0;
    virtual void OnOverlayRemoved(const geo::Box_t& area) = 0;
  };

  // Evicting an entry unloads its overlay's image.
  class OverlayCache_t : public glo::MRUCache_t<std::wstring, GroundOverlayPtr_t> {
   public:
    using glo::MRUCache_t<std::wstring, GroundOverlayPtr_t>::MRUCache_t;

   protected:
    void OnEvict(GroundOverlayPtr_t& evicted) override;
  };

  static constexpr std::size_t kCacheCapacity = 600;

  static OverlayManager_t& Instance();
  OverlayManager_t();
  OverlayManager_t(const OverlayManager_t&) = delete;
  OverlayManager_t& operator=(const OverlayManager_t&) = delete;

  // Registers an overlay under the id (replacing one of the same id) and
  // tells the listeners of its box.
  void Add(std::uint32_t id, const GroundOverlayPtr_t& overlay);

  bool HasOverlaysIn(const geo::Box_t& box) const;
  // Draws the overlays meeting the target box, in draw order, into a
  // target of width x height pixels.
  void Render(const geo::Box_t& target, float width, float height, gdi::RenderIntf_t& renderer);
  // Forgets every overlay and tells the listeners of the area they covered;
  // the image cache and the known resolutions stay.
  void Clear();

  void AddListener(Listener_t* listener);
  void RemoveListener(Listener_t* listener);

  // For tests: what the cache holds under the image path (null when absent),
  // without making it the most recent entry.
  GroundOverlayPtr_t PeekCached(const std::wstring& imagePath) const;
  std::size_t GetCachedCount() const;

 private:
  // Ids of the overlays meeting the box; a box across the antimeridian is
  // searched as its two halves.
  std::vector<std::uint32_t> Query(const geo::Box_t& box) const;
  void RenderOne(const GroundOverlayPtr_t& overlay, const geo::Box_t& target, float width, float height, double level,
                 gdi::RenderIntf_t& renderer);

  mutable std::recursive_mutex m_lock;
  std::map<std::uint32_t, GroundOverlayPtr_t> m_overlays;
  mat::SpatialIndex_t<std::uint32_t, geo::Box_t> m_index;
  OverlayCache_t m_cache;
  std::map<std::wstring, double> m_resolutions;
  std::mutex m_listenerLock;
  std::set<Listener_t*> m_listeners;
};

}  // namespace map
