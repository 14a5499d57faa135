#pragma once
// The versions of the device USB driver files the About box lists.

#include <functional>
#include <string>

#include "win/WIN_FileMetaData.h"

namespace vd {

// The version of a driver file; win::Error_t when it cannot be read.
using DriverVersionReader_t = std::function<win::VersionNumbers_t(const std::wstring& path)>;

// "krvx0200.sys", "krvx0400.sys", "krvx1200.sys", "krvxusb.sys", in this
// order: a line "<name>: a.b.c.d" for each that the folder holds. The
// message is 8921 without any, else 8922 with the lines.
std::wstring GetUsbDriverVersionsText(const std::wstring& driversFolder, const DriverVersionReader_t& readVersion);
// The same for the system's drivers folder and the files' own versions.
std::wstring GetUsbDriverVersionsText();

}  // namespace vd
