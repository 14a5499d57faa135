#pragma once
// The engine's user language set for one test and reset after it.

#include "mpl/MPL_LabelServices.h"

namespace mpltest {

class UserLanguage {
 public:
  explicit UserLanguage(int code) { MPL_MdbSetLanguage(code); }
  ~UserLanguage() { MPL_MdbSetLanguage(-1); }
  UserLanguage(const UserLanguage&) = delete;
  UserLanguage& operator=(const UserLanguage&) = delete;
};

}  // namespace mpltest
