// Included first in every C++ file of the tree (by -include).
//
// glibc declares a function named jnl in <math.h> (a Bessel function), which
// clashes with the journal's namespace of the same name as soon as a file
// that uses the journal also includes <cmath>, directly or through a library
// header. Declaring the maths functions here, once, under another name frees
// the name for the namespace everywhere; nothing in the tree calls the
// Bessel function.
#ifndef VD_PRELUDE_H
#define VD_PRELUDE_H
#ifdef __cplusplus
#define jnl vd_glibc_bessel_jnl
#include <cmath>
#undef jnl
#endif
#endif
