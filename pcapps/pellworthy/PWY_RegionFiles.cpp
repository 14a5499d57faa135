#include "PWY_RegionFiles.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/mapset/KDX_RegionFile.h"

namespace app {

namespace {

constexpr std::uint16_t kNotExtractedRegion = 12;
constexpr std::size_t kPiece = 1000;

[[noreturn]] void Exit(const Tell_t& tell, unsigned message, unsigned flags) {
  if (tell) tell(message, flags);
  throw InternalExit_t();
}

// The file opened and checked, the stream after the header.
void Open(bin::ifstream& in, const Tell_t& tell, const char* sourceFile, unsigned line) {
  if (in.fail()) throw glo::Exception_t(sourceFile, line);
  CheckUnitUpdateFile(in, tell);
}

}  // namespace

bool IsRegionFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".rgn";
}

void CheckUnitUpdateFile(bin::istream& in, const Tell_t& tell) {
  try {
    kdx::CheckRegionFileHeader(in, kdx::RegionSignatures_t::kRegionOrUnitUpdate);
  } catch (const kdx::RegionFileSignature_t&) {
    Exit(tell, kNotARegionFileMessage, kMbIconInformation);
  }
  try {
    kdx::CheckRegionFile(in, kdx::RegionSignatures_t::kRegionOrUnitUpdate);
  } catch (const kdx::BadRegionFile_t&) {
    Exit(tell, kNotARegionFileMessage, kMbIconInformation);
  }
  in.clear();
  kdx::CheckRegionFileHeader(in, kdx::RegionSignatures_t::kRegionOrUnitUpdate);
}

std::uint32_t GetRegionDataSize(std::uint16_t region, const std::string& path, const Tell_t& tell) {
  bin::ifstream in(glo::FromUtf8(path));
  Open(in, tell, __FILE__, __LINE__);
  kdx::RegionRecord_t record;
  while (kdx::ReadRecordHeader(in, record)) {
    if (record.IsRegion()) {
      if (!kdx::ReadRegionHeader(in, record)) throw glo::Exception_t(__FILE__, __LINE__);
      if (record.regionId == region) return record.size;
    }
    kdx::SkipRecord(in, record);
  }
  Exit(tell, kRegionNotFoundMessage, kMbOk);
}

bool ReadNextRegion(bin::istream& in, std::uint16_t skipped, kdx::RegionRecord_t& record) {
  while (kdx::ReadRecordHeader(in, record)) {
    if (!record.IsRegion()) {
      kdx::SkipRecord(in, record);
      continue;
    }
    if (!kdx::ReadRegionHeader(in, record)) throw glo::Exception_t(__FILE__, __LINE__);
    if (record.regionId != skipped) return true;
    kdx::SkipRecord(in, record);
  }
  return false;
}

bool ExtractRegion(const std::string& source, const std::string& destination, const Tell_t& tell) {
  bin::ifstream in(glo::FromUtf8(source));
  Open(in, tell, __FILE__, __LINE__);
  kdx::RegionRecord_t record;
  if (!ReadNextRegion(in, kNotExtractedRegion, record)) return false;
  const std::string temporary = destination + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw glo::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination));
    std::vector<char> piece(kPiece);
    for (std::uint32_t left = record.size; left > 0;) {
      const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(left, kPiece));
      in.read(piece.data(), count);
      if (in.gcount() == 0) break;
      out.write(piece.data(), in.gcount());
      left -= in.gcount();
    }
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      throw glo::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination));
    }
  }
  if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw glo::FileError_t(__FILE__, __LINE__, glo::FromUtf8(destination));
  }
  return true;
}

}  // namespace app
