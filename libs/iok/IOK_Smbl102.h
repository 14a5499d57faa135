#pragma once
// The 16-bit waypoint symbol code of the device protocol and its table to
// the database's symbol numbers (0 to 248 built in, 500 to 563 the user's
// own pictures), each of which has exactly one code.

#include <cstdint>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Optional.h"

namespace iok {

class Smbl102_t {
 public:
  // "Waypoint", also what every code without a row becomes.
  static constexpr std::uint16_t kDefaultCode = 18;
  // Rows of the table.
  static constexpr std::size_t kRowCount = 313;

  Smbl102_t() = default;
  // A code without a row becomes kDefaultCode, as a received one does.
  explicit Smbl102_t(std::uint16_t code);
  virtual ~Smbl102_t() = default;
  Smbl102_t(const Smbl102_t&) = default;
  Smbl102_t& operator=(const Smbl102_t&) = default;

  // Two bytes; a code without a row becomes kDefaultCode. A short stream
  // sets its state and leaves the code as it was.
  virtual void ReadFrom(bin::istream& in);
  virtual void WriteTo(bin::ostream& out) const;

  // The code of a database symbol; a symbol without one is a program fault
  // (glo::Assert_t). Callers that hold symbols from outside ask FindCode.
  static Smbl102_t FromSymbol(std::int32_t symbol);
  static glo::Optional_t<std::uint16_t> FindCode(std::int32_t symbol);
  static bool HasRow(std::uint16_t code);

  std::uint16_t GetCode() const { return m_code; }
  // The database symbol of the code.
  std::int32_t ToSymbol() const;

 private:
  std::uint16_t m_code = kDefaultCode;
};

}  // namespace iok
