#pragma once
#include <string>

namespace win {

// A new random (version 4) GUID as 36 lower-case characters in groups of
// 8-4-4-4-12, without braces. Throws a plain glo::Exception_t when the
// system has no random numbers to give.
std::string CreateGuidString();

}  // namespace win
