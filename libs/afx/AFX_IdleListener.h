#pragma once
// A receiver of the application's idle processing on the user interface
// thread. The application's idle handler asks its listeners in turn.

namespace afx {

class IdleListener_t {
 public:
  virtual ~IdleListener_t() = default;
  // Nonzero when more idle time is wanted.
  virtual int OnIdle() = 0;
};

}  // namespace afx
