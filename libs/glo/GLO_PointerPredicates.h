#pragma once
// Ordering of pointers by the objects they point to, for the owning and
// non-owning pointer sets.

#include "glo/GLO_Exception.h"

namespace glo {

template <class Ptr>
struct PointerLessThanPredicate_t;

template <class T>
struct PointerLessThanPredicate_t<T*> {
  // A null pointer has no object to compare: a fault of the caller.
  bool operator()(const T* a, const T* b) const {
    if (!a || !b) throw Assert_t("GLO_PointerPredicates", 37);
    return *a < *b;
  }
};

}  // namespace glo
