#pragma once
// Whoever shows symbol images it took from the shared icon lists listens
// for their reloading, after which every index it kept may mean another
// picture.

namespace map {

class ImageListener_t {
 public:
  virtual ~ImageListener_t() = default;
  virtual void OnImagesChanged() = 0;
};

}  // namespace map
