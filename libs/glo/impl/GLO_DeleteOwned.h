#pragma once
// Deletion of the objects that the owning pointer containers hold.

namespace glo::impl {

// A container's cleanup never lets the failure of one object's destructor
// out, and goes on with the next object.
template <class T>
void DeleteOwned(T* p) noexcept {
  try {
    delete p;
  } catch (...) {
  }
}

}  // namespace glo::impl
