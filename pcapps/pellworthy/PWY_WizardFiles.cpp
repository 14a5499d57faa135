#include "PWY_WizardFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/mapset/KDX_RegionFile.h"
#include "net/NET_Exception.h"
#include "net/NET_Utilities.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "win/WIN_Error.h"
#include "win/WIN_Md5.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string DigestLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the path lies at or below the folder (both made canonical).
bool LiesInside(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *f != *p) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ResolveOfflineFile(const std::string& folder, const std::string& location) {
  if (location.empty() || location.front() == '/' || location.front() == '\\') return std::nullopt;
  if (location.size() >= 2 && location[1] == ':') return std::nullopt;
  fs::path relative;
  std::string part;
  for (std::size_t i = 0; i <= location.size(); ++i) {
    if (i == location.size() || location[i] == '/' || location[i] == '\\') {
      if (part == "..") return std::nullopt;
      if (!part.empty() && part != ".") relative /= part;
      part.clear();
    } else {
      part += location[i];
    }
  }
  if (relative.empty()) return std::nullopt;
  std::error_code error;
  const fs::path base = fs::canonical(fs::path(folder), error);
  if (error) return std::nullopt;
  const fs::path target = fs::canonical(base / relative, error);
  if (error || !LiesInside(base, target)) return std::nullopt;
  if (!fs::is_regular_file(target, error) || error) return std::nullopt;
  return target.string();
}

std::optional<std::string> ReadLicenseFile(const std::string& path, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::vector<char> block(8192);
  std::size_t read = 0;
  bool pendingCr = false;
  while (read < maxBytes && in) {
    in.read(block.data(), static_cast<std::streamsize>(std::min(block.size(), maxBytes - read)));
    const std::size_t count = static_cast<std::size_t>(in.gcount());
    if (count == 0) break;
    read += count;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = block[i];
      if (c == '\0') {
        if (pendingCr) text += '\r';
        return text;
      }
      if (pendingCr && c != '\n') text += '\r';
      pendingCr = c == '\r';
      if (!pendingCr) text += c;
    }
  }
  if (pendingCr) text += '\r';
  if (in.bad()) return std::nullopt;
  return text;
}

std::string LicensePath(const std::string& location) {
  std::wstring host, folder, file, query;
  if (!net::CrackUrl(glo::FromUtf8(location), host, folder, file, query)) return location;
  std::string path = glo::ToUtf8(folder + file);
  if (!query.empty()) path += "?" + glo::ToUtf8(query);
  return path;
}

bool IsCheckableUpdateSource(const upd::UnitUpdateFile_t& file, bool secureReply) {
  std::string scheme = file.location.substr(0, file.location.find("://"));
  if (scheme.size() == file.location.size()) return false;
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "https") return true;
  return scheme == "http" && secureReply && file.md5Sum.IsSet() && !file.md5Sum.Get().empty();
}

std::string PlaceUnitUpdate(const std::string& downloaded, const upd::UnitUpdateFile_t& file) {
  const std::wstring location = glo::FromUtf8(file.location);
  if (file.md5Sum.IsSet()) {
    std::wstring digest;
    try {
      digest = win::CreateMD5Sum(glo::FromUtf8(downloaded));
    } catch (const glo::Exception_t&) {
      // A file that cannot be summed cannot be trusted to the unit.
      throw upd::UpdateFailure_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(EIO));
    }
    if (DigestLower(glo::ToUtf8(digest)) != DigestLower(file.md5Sum.Get())) throw net::HttpReadFailure_t(__FILE__, __LINE__, location);
  } else {
    std::error_code error;
    const std::uintmax_t length = fs::file_size(downloaded, error);
    if (error) throw upd::UpdateFailure_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(EIO));
    const std::uint64_t expected = std::uint64_t(file.size) * 1024u;
    const std::uint64_t difference = length > expected ? length - expected : expected - length;
    if (difference > 1024u) throw net::HttpReadFailure_t(__FILE__, __LINE__, location);
  }
  {
    bin::ifstream in(glo::FromUtf8(downloaded));
    if (!in.good()) throw upd::UpdateFailure_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(EIO));
    try {
      kdx::CheckRegionFile(in, kdx::RegionSignatures_t::kRegionOrUnitUpdate);
    } catch (const kdx::RegionFileSignature_t&) {
      // Not a region file (a unit drive's update): nothing more to check.
    } catch (const kdx::BadRegionFile_t&) {
      throw net::HttpReadFailure_t(__FILE__, __LINE__, location);
    }
  }
  upd::DeleteUnitUpdateDownload();
  const std::string target = glo::ToUtf8(upd::GetUnitUpdateDownloadPath());
  std::error_code error;
  fs::rename(downloaded, target, error);
  if (error) {
    // Another volume: a copy beside the target, renamed over it.
    const std::string temporary = target + ".part";
    fs::copy_file(downloaded, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(temporary, target, error);
    if (error) {
      fs::remove(temporary);
      throw win::Error_t(__FILE__, __LINE__, win::SetLastErrorFromErrno(error.value()));
    }
    fs::remove(downloaded, error);
  }
  return target;
}

}  // namespace app
