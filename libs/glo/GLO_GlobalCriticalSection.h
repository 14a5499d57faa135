#pragma once
// The one program-wide lock: it guards the creation of function-static
// objects and the caches that the user interface thread and worker threads
// share (map directory, map caches, tile workers, map fonts). Re-entrant on
// the same thread.

#include <mutex>

namespace glo {

// Created on first use. It is never destroyed: a worker that outlives the
// wait for its end may still take it while the program exits.
std::recursive_mutex& GetGlobalCriticalSection();

}  // namespace glo
