#pragma once
#include <string>

namespace gdi::impl {

// Whether fontconfig knows a font family of that name (case and blanks
// ignored). Answers are remembered for the run; safe from any thread.
bool FaceExists(const std::wstring& face);
// The family that "sans-serif" resolves to (the system's user-interface face).
std::wstring DefaultSansFace();

}  // namespace gdi::impl
