#pragma once
// A serial port in memory for the framing and link tests and the fuzz
// target: reads hand out the chunks queued (at most 256 bytes each), a
// responder may queue the device's answer to every write.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "spo/SPO_SerialPort.h"

namespace iostest {

class MemoryPort_t : public spo::SerialPortIntf_t {
 public:
  std::uint32_t Read(std::uint32_t timeout, thr::CancelRequested_t& cancel) override {
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
    // A look at what is there already is no wait for the device.
    if (chunks.empty() && timeout == 0) throw glo::Timeout_t(__FILE__, __LINE__);
    readTimeouts.push_back(timeout);
    if (chunks.empty()) {
      ++timeouts;
      if (onSilence) onSilence(*this);
      if (chunks.empty()) throw glo::Timeout_t(__FILE__, __LINE__);
    }
    std::string chunk = std::move(chunks.front());
    chunks.pop_front();
    if (chunk.size() > sizeof m_buffer) {
      chunks.push_front(chunk.substr(sizeof m_buffer));
      chunk.resize(sizeof m_buffer);
    }
    std::memcpy(m_buffer, chunk.data(), chunk.size());
    return static_cast<std::uint32_t>(chunk.size());
  }
  const std::uint8_t* GetReadBuffer() const override { return m_buffer; }
  void Write(const void* bytes, std::uint32_t count, std::uint32_t /*timeout*/,
             thr::CancelRequested_t& /*cancel*/) override {
    written.emplace_back(static_cast<const char*>(bytes), count);
    if (onWrite) onWrite(*this, written.back());
  }
  std::uint32_t GetBaudRate() override { return rate; }
  void SetBaudRate(std::uint32_t newRate) override {
    rate = newRate;
    rates.push_back(newRate);
  }

  // Queues bytes for one read; longer chunks are read 256 bytes at a time.
  void Queue(const std::string& bytes) {
    if (!bytes.empty()) chunks.push_back(bytes);
  }

  std::deque<std::string> chunks;
  std::vector<std::string> written;
  std::vector<std::uint32_t> rates;
  std::uint32_t rate = 9600;
  int timeouts = 0;
  std::vector<std::uint32_t> readTimeouts;  // of the reads that waited
  std::function<void(MemoryPort_t&, const std::string&)> onWrite;
  std::function<void(MemoryPort_t&)> onSilence;

 private:
  std::uint8_t m_buffer[256] = {};
};

}  // namespace iostest
