#include "ioa/IOA_TimeData.h"

#include "iol/IOL_Exception.h"

namespace ioa {

TimeData_t::TimeData_t(std::uint8_t month, std::uint8_t day, std::uint16_t year, std::uint16_t hour,
                       std::uint8_t minute, std::uint8_t second)
    : iol::Packet_t(kId), m_month(month), m_day(day), m_year(year), m_hour(hour), m_minute(minute), m_second(second) {}

void TimeData_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  TimeData_t read;
  stream >> read.m_month >> read.m_day >> read.m_year >> read.m_hour >> read.m_minute >> read.m_second;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  *this = read;
}

iol::Frame_t TimeData_t::Write() const {
  iol::FrameStream_t stream;
  stream << m_month << m_day << m_year << m_hour << m_minute << m_second;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

const glo::Time_t& GetUnitEpoch() {
  static const glo::Time_t epoch(1989, 12, 31, 0, 0, 0);
  return epoch;
}

}  // namespace ioa
