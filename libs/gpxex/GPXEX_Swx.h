#pragma once
// Fitness logs (".swx") are read as GPX 1.1: a carried stylesheet turns the
// log into a GPX file, which the factory then opens.

#include <string>

namespace gpxex {

// Writes the GPX 1.1 text of the fitness log at swxPath to gpxPath (replaced
// only by a complete result). The log is read by the hardened parser; a
// failure raises glo::XsltException_t naming the log, or the XML layer's.
void TransformSwxToGpx(const std::wstring& swxPath, const std::wstring& gpxPath);

}  // namespace gpxex
