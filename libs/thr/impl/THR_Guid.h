#pragma once
#include <string>

namespace thr::impl {
// A new random GUID as 36 lower-case characters ("xxxxxxxx-xxxx-4xxx-...").
std::string NewGuidText();
}  // namespace thr::impl
