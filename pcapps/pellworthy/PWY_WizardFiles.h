#pragma once
// The files the wizard's pages take: the offline folder's update and
// licence files (named by the package, so outside input), the licence text
// read from one, and the checks a downloaded unit update passes before it
// becomes the explicit candidate.

#include <cstddef>
#include <optional>
#include <string>

#include "upd/UPD_UnitFirmwareUpdate.h"

namespace app {

// The folder's file that the location names ("\" or "/" between names).
// Nothing when the location is empty, absolute (a leading separator or a
// drive), has a ".." component, leads out of the folder through a link, or
// names no regular file.
std::optional<std::string> ResolveOfflineFile(const std::string& folder, const std::string& location);

// A licence text read in text mode (CR LF becomes LF) up to the end or up
// to its first zero byte, at most maxBytes of the file; nothing when the
// file cannot be read.
inline constexpr std::size_t kMaxLicenseBytes = 4u << 20;
std::optional<std::string> ReadLicenseFile(const std::string& path, std::size_t maxBytes = kMaxLicenseBytes);

// The server's path of a licence location: its directory path and file
// name without scheme and host (an address that names none is taken as
// it stands).
std::string LicensePath(const std::string& location);

// Whether a unit update file may be fetched from its location: over HTTPS,
// or over plain HTTP only when the reply that named it came over HTTPS and
// gave its MD5 sum, which the download is then checked against. Anything
// else (plain HTTP without a sum, a reply over plain HTTP, another scheme or
// no scheme) could be changed on its way without anyone noticing.
bool IsCheckableUpdateSource(const upd::UnitUpdateFile_t& file, bool secureReply);

// Checks the downloaded file against the offer and moves it to the
// download folder's "Update.RGN" (the old one removed first); returns that
// path. With an MD5 sum the digests must match (letter case aside: else
// net::HttpReadFailure_t naming the location; a digest that cannot be
// computed raises upd::UpdateFailure_t); without one the length must lie
// within 1024 bytes of size x 1024 (else net::HttpReadFailure_t). A file
// with a region file's signature must hold every record inside itself
// (else net::HttpReadFailure_t). A failed move raises win::Error_t.
std::string PlaceUnitUpdate(const std::string& downloaded, const upd::UnitUpdateFile_t& file);

}  // namespace app
