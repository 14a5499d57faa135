#pragma once
// Hand-written golden bytes for the fixture writer's tests.

#include <cstdio>
#include <sstream>
#include <string>

#include "mapkit/MapKit.h"

namespace mapkit::test {

// "31 00 4B ..." -> bytes.
inline mapkit::Bytes Hex(const std::string& text) {
  std::istringstream in(text);
  mapkit::Bytes out;
  std::string b;
  while (in >> b) out += static_cast<char>(std::stoi(b, nullptr, 16));
  return out;
}

inline std::string Dump(const mapkit::Bytes& bytes) {
  std::ostringstream out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
    out << (i % 16 ? " " : i ? "\n" : "") << buf;
  }
  return out.str();
}

}  // namespace mapkit::test
