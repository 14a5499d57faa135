#pragma once
// The output side of a trim: the file, raw bytes and strings, the header,
// the fixed-size records of the country, map and location tables (each
// checked against its table's record size) and the info records.

#include <cstdint>
#include <fstream>
#include <string>

#include "trf/TRF_Records.h"

namespace trf {

class TRF_Writer_t {
 public:
  explicit TRF_Writer_t(const std::wstring& path);
  virtual ~TRF_Writer_t();
  TRF_Writer_t(const TRF_Writer_t&) = delete;
  TRF_Writer_t& operator=(const TRF_Writer_t&) = delete;

  // The current position; -1 when the stream failed.
  std::int64_t Tell();
  // At `position` (-1: the current one).
  void WriteBytes(std::int64_t position, const std::uint8_t* data, std::size_t length);
  void WriteString(const std::string& text);
  void WriteHeader(const Header_t& header);
  std::size_t WriteCountryRecord(const CountryRecord_t& country, const Header_t& header);
  void WriteMapRecord(std::uint32_t mapId, std::uint32_t groupOffset, unsigned width);
  void WriteLocationTableRecord(const LocationRecord_t& record, const CountryRecord_t& country, const Header_t& header);
  void WriteRoadTableRecord(const RoadRecord_t& record, const CountryRecord_t& country, const Header_t& header);
  void WriteAreaTableRecord(const AreaRecord_t& record, const CountryRecord_t& country, const Header_t& header);
  void WriteLocationInfoRecord(InfoTableRecord_t& record, const Header_t& header, std::uint32_t locationCount,
                               std::uint32_t roadCount, std::uint32_t areaCount, std::uint32_t mapCount, bool hasMap0);
  void WriteRoadInfoRecord(InfoTableRoadRecord_t& record, std::uint32_t locationCount, std::uint32_t roadCount,
                           const Header_t& header);
  void WriteAreaInfoRecord(InfoTableAreaRecord_t& record, const Header_t& header, const CountryRecord_t& country);
  // Empty text buffer n (0 or 1) that keeps its capacity from label to label.
  std::string& Text(unsigned n) {
    m_texts[n & 1].clear();
    return m_texts[n & 1];
  }
  // Flushes and closes; a failure raises Assert_t.
  void Close();

 private:
  void Put(const Bytes_t& bytes, const char* failure, unsigned line);
  std::ofstream m_out;
  // Kept here: asking the stream costs a system call.
  std::int64_t m_position = 0;
  // The bytes of the record being built; reused from record to record.
  Bytes_t m_record;
  std::string m_texts[2];
};

}  // namespace trf
