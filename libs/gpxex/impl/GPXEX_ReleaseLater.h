#pragma once
// Large content freed on a thread of its own. The binding tree of a large
// GPX file holds thousands of bindings and the DOM elements of their
// extensions; when each extensions element had a DOM document of its own,
// freeing it took a twentieth of a File Open, after everything the user
// waits for had been read.

#include <memory>
#include <utility>

namespace gpxex::impl {

class Releasable_t {
 public:
  virtual ~Releasable_t() = default;
};

template <class Value_t>
class Released_t final : public Releasable_t {
 public:
  explicit Released_t(Value_t value) : m_value(std::move(value)) {}

 private:
  Value_t m_value;
};

// Frees the object on a thread of its own. The thread of the one handed
// over before is waited for first, so that no more than one is pending, and
// the process's end waits for the last one. Without a thread to spare (or
// once the process is ending) the object is freed here.
void ReleaseLater(std::unique_ptr<Releasable_t> object);

// True once the process has begun to end while a release runs: an object
// freed in many steps may stop between them and leave the rest to the
// system, rather than keep the process's end waiting (never under the
// address sanitizer, whose leak check would report the rest).
bool ReleaseIsAbandoned();

}  // namespace gpxex::impl
