#pragma once
// Put before everything else in every source of the program (the build
// does so). The C library's maths header declares a global function named
// jnl, the name of the journal library's namespace, and the two cannot live
// in one source; the program's window code needs both (the window library's
// headers bring the maths header along). Declared under another name, the
// function is out of the way, and later includes of the header find it done.
#define jnl vd_clibrary_jnl
#include <math.h>
#undef jnl
