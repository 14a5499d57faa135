#pragma once
// The arithmetic between a kind's base unit and the two units of a unit
// choice: plain factors, and factors with an offset for temperatures.

namespace mat {

class ConversionFunctor_t {
 public:
  // Base units per one small unit and per one large unit.
  ConversionFunctor_t(double smallFactor, double largeFactor) : m_smallFactor(smallFactor), m_largeFactor(largeFactor) {}
  virtual ~ConversionFunctor_t() = default;

  virtual double LargeToBase(double x) const { return x * m_largeFactor; }
  virtual double SmallToBase(double x) const { return x * m_smallFactor; }
  virtual double BaseToLarge(double x) const { return x / m_largeFactor; }
  virtual double BaseToSmall(double x) const { return x / m_smallFactor; }
  // A heap copy, owned by the caller.
  virtual ConversionFunctor_t* Clone() const { return new ConversionFunctor_t(*this); }

 protected:
  ConversionFunctor_t(const ConversionFunctor_t&) = default;
  ConversionFunctor_t& operator=(const ConversionFunctor_t&) = default;

  double m_smallFactor;
  double m_largeFactor;
};

// One unit on both sides: base = (x - offset) * scale.
class TemperatureConversionFunctor_t : public ConversionFunctor_t {
 public:
  TemperatureConversionFunctor_t(double scale, double offset) : ConversionFunctor_t(scale, scale), m_offset(offset) {}

  double LargeToBase(double x) const override { return (x - m_offset) * m_largeFactor; }
  double SmallToBase(double x) const override { return (x - m_offset) * m_smallFactor; }
  double BaseToLarge(double x) const override { return x / m_largeFactor + m_offset; }
  double BaseToSmall(double x) const override { return x / m_smallFactor + m_offset; }
  TemperatureConversionFunctor_t* Clone() const override { return new TemperatureConversionFunctor_t(*this); }

 protected:
  TemperatureConversionFunctor_t(const TemperatureConversionFunctor_t&) = default;

 private:
  double m_offset;
};

}  // namespace mat
