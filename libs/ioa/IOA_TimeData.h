#pragma once
// The device's date and time (packet 14), and the zero point of the
// device's 32-bit time values.

#include <cstdint>

#include "glo/GLO_Time.h"
#include "iol/IOL_Packet.h"

namespace ioa {

class TimeData_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 14;

  TimeData_t() : iol::Packet_t(kId) {}
  TimeData_t(std::uint8_t month, std::uint8_t day, std::uint16_t year, std::uint16_t hour, std::uint8_t minute,
             std::uint8_t second);
  TimeData_t(const TimeData_t&) = default;
  TimeData_t& operator=(const TimeData_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint8_t GetMonth() const { return m_month; }
  std::uint8_t GetDay() const { return m_day; }
  std::uint16_t GetYear() const { return m_year; }
  std::uint16_t GetHour() const { return m_hour; }
  std::uint8_t GetMinute() const { return m_minute; }
  std::uint8_t GetSecond() const { return m_second; }

 private:
  std::uint8_t m_month = 0;
  std::uint8_t m_day = 0;
  std::uint16_t m_year = 0;
  std::uint16_t m_hour = 0;
  std::uint8_t m_minute = 0;
  std::uint8_t m_second = 0;
};

// 1989-12-31 00:00:00 UTC.
const glo::Time_t& GetUnitEpoch();

}  // namespace ioa
