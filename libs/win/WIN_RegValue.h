#pragma once
// Typed registry values: a named value of one type on a key, with a cached
// copy and a default. The storage format of each type is fixed:
//
//   bool, unsigned char                 REG_BINARY  1 byte
//   short, unsigned short               REG_BINARY  2 bytes
//   int, unsigned int, long, enums      REG_BINARY  4 bytes
//   unsigned long                       REG_DWORD   4 bytes
//   double, glo::TimeSpan_t             REG_BINARY  8 bytes
//   win::Rect_t (dialog placements)     REG_BINARY 16 bytes: left, top, right, bottom
//   std::wstring                        REG_SZ      UTF-16LE and its zero
//
// all little-endian, without header. Another type is stored by giving it a
// RegTraits_t specialisation (the font description, for example, is 92 bytes
// laid out as the Win32 LOGFONTW).

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_RegKey.h"

namespace win {

// The 16-byte rectangle of window placements ("Position").
struct Rect_t {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect_t&, const Rect_t&) = default;
};

// kType, kSize, Encode(value, bytes) and Decode(bytes) of a stored type.
template <class T>
struct RegTraits_t;

namespace impl {

// Numbers stored as their own little-endian bytes.
template <class T, std::uint32_t Type = kRegBinary>
struct RegNumberTraits_t {
  static constexpr std::uint32_t kType = Type;
  static constexpr std::uint32_t kSize = sizeof(T);
  static void Encode(const T& value, std::uint8_t* bytes) { std::memcpy(bytes, &value, sizeof value); }
  static T Decode(const std::uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

// Types wider here than in the stored format (long and unsigned long are 8
// bytes here, 4 in the registry): a value that does not fit raises
// glo::OutOfRange_t instead of being cut.
template <class T, class Stored, std::uint32_t Type>
struct RegNarrowedTraits_t {
  static constexpr std::uint32_t kType = Type;
  static constexpr std::uint32_t kSize = sizeof(Stored);
  static void Encode(const T& value, std::uint8_t* bytes) {
    const Stored stored = static_cast<Stored>(value);
    if (static_cast<T>(stored) != value) throw glo::OutOfRange_t(__FILE__, __LINE__);
    std::memcpy(bytes, &stored, sizeof stored);
  }
  static T Decode(const std::uint8_t* bytes) { return static_cast<T>(RegNumberTraits_t<Stored>::Decode(bytes)); }
};

}  // namespace impl

template <>
struct RegTraits_t<bool> {
  static constexpr std::uint32_t kType = kRegBinary;
  static constexpr std::uint32_t kSize = 1;
  static void Encode(const bool& value, std::uint8_t* bytes) { bytes[0] = value ? 1 : 0; }
  static bool Decode(const std::uint8_t* bytes) { return bytes[0] != 0; }
};
template <> struct RegTraits_t<unsigned char> : impl::RegNumberTraits_t<unsigned char> {};
template <> struct RegTraits_t<short> : impl::RegNumberTraits_t<short> {};
template <> struct RegTraits_t<unsigned short> : impl::RegNumberTraits_t<unsigned short> {};
template <> struct RegTraits_t<int> : impl::RegNumberTraits_t<int> {};
template <> struct RegTraits_t<unsigned int> : impl::RegNumberTraits_t<unsigned int> {};
template <> struct RegTraits_t<double> : impl::RegNumberTraits_t<double> {};
template <> struct RegTraits_t<long> : impl::RegNarrowedTraits_t<long, std::int32_t, kRegBinary> {};
template <> struct RegTraits_t<unsigned long> : impl::RegNarrowedTraits_t<unsigned long, std::uint32_t, kRegDword> {};

template <class E>
  requires std::is_enum_v<E>
struct RegTraits_t<E> {
  static constexpr std::uint32_t kType = kRegBinary;
  static constexpr std::uint32_t kSize = 4;
  static void Encode(const E& value, std::uint8_t* bytes) {
    impl::RegNumberTraits_t<std::int32_t>::Encode(static_cast<std::int32_t>(value), bytes);
  }
  static E Decode(const std::uint8_t* bytes) { return static_cast<E>(impl::RegNumberTraits_t<std::int32_t>::Decode(bytes)); }
};

template <>
struct RegTraits_t<glo::TimeSpan_t> {
  static constexpr std::uint32_t kType = kRegBinary;
  static constexpr std::uint32_t kSize = 8;
  static void Encode(const glo::TimeSpan_t& value, std::uint8_t* bytes) {
    impl::RegNumberTraits_t<double>::Encode(value.GetSeconds(), bytes);
  }
  static glo::TimeSpan_t Decode(const std::uint8_t* bytes) {
    return glo::TimeSpan_t(impl::RegNumberTraits_t<double>::Decode(bytes));
  }
};

template <>
struct RegTraits_t<Rect_t> {
  static constexpr std::uint32_t kType = kRegBinary;
  static constexpr std::uint32_t kSize = 16;
  static void Encode(const Rect_t& r, std::uint8_t* bytes) {
    using I = impl::RegNumberTraits_t<std::int32_t>;
    I::Encode(r.left, bytes);
    I::Encode(r.top, bytes + 4);
    I::Encode(r.right, bytes + 8);
    I::Encode(r.bottom, bytes + 12);
  }
  static Rect_t Decode(const std::uint8_t* bytes) {
    using I = impl::RegNumberTraits_t<std::int32_t>;
    return {I::Decode(bytes), I::Decode(bytes + 4), I::Decode(bytes + 8), I::Decode(bytes + 12)};
  }
};

namespace impl {

// Reads the stored value into out; false when it is missing. A stored value
// of another type or size raises RegError_t.
template <class T>
bool ReadRegValue(const RegKey_t& key, const std::wstring& name, glo::Optional_t<T>& out) {
  if (!key.HasValue(name)) return false;
  if constexpr (std::is_same_v<T, std::wstring>) {
    out = key.GetStringValue(name);
  } else {
    std::uint8_t bytes[RegTraits_t<T>::kSize];
    key.GetValue(name, RegTraits_t<T>::kType, bytes, RegTraits_t<T>::kSize);
    out = RegTraits_t<T>::Decode(bytes);
  }
  return true;
}

// Whether the stored type and bytes are exactly what writing value would store.
template <class T>
bool StoredAs(const RegKey_t& key, const std::wstring& name, const T& value) {
  std::vector<std::uint8_t> wanted;
  std::uint32_t type;
  if constexpr (std::is_same_v<T, std::wstring>) {
    wanted = EncodeRegString(value);
    type = kRegSz;
  } else {
    wanted.resize(RegTraits_t<T>::kSize);
    RegTraits_t<T>::Encode(value, wanted.data());
    type = RegTraits_t<T>::kType;
  }
  std::vector<std::uint8_t> stored(wanted.size());
  try {
    key.GetValue(name, type, stored.data(), static_cast<std::uint32_t>(stored.size()));
  } catch (const RegException_t&) {
    return false;
  }
  return stored == wanted;
}

template <class T>
void WriteRegValue(const RegKey_t& key, const std::wstring& name, const T& value) {
  if constexpr (std::is_same_v<T, std::wstring>) {
    key.SetStringValue(name, value);
  } else {
    std::uint8_t bytes[RegTraits_t<T>::kSize];
    RegTraits_t<T>::Encode(value, bytes);
    key.SetValue(name, RegTraits_t<T>::kType, bytes, RegTraits_t<T>::kSize);
  }
}

}  // namespace impl

// A value that is only read. Construction reads it at once (failures
// propagate); Get never reads again.
template <class T>
class ConstRegValue_t {
 public:
  ConstRegValue_t(const RegKey_t& key, const std::wstring& name) : m_key(key), m_name(name) { Read(); }
  virtual ~ConstRegValue_t() = default;

  // Reads the stored value into the cache; a missing value leaves it as it is.
  void Read() { impl::ReadRegValue(m_key, m_name, m_value); }
  // The cached value; an empty cache raises RegException_t named "\" + name.
  const T& Get() const {
    if (!m_value.IsSet()) throw RegException_t(__FILE__, __LINE__, L"\\" + m_name);
    return m_value.Get();
  }
  bool IsSet() const { return m_value.IsSet(); }
  const RegKey_t& GetKey() const { return m_key; }
  const std::wstring& GetName() const { return m_name; }

 protected:
  // The cache starts as the initial value; nothing is read.
  ConstRegValue_t(const RegKey_t& key, const std::wstring& name, const glo::Optional_t<T>& initial)
      : m_key(key), m_name(name), m_value(initial) {}

  RegKey_t m_key;
  std::wstring m_name;
  glo::Optional_t<T> m_value;
};

// A value read at construction, falling back to its default when it is
// missing or stored with the wrong type or size, and written back then so
// the registry holds it. The write-back is skipped when the registry already
// holds exactly those bytes, so an unchanged setting costs no write.
template <class T>
class RegValue_t : public ConstRegValue_t<T> {
 public:
  RegValue_t(const RegKey_t& key, const std::wstring& name, const glo::Optional_t<T>& defaultValue = {})
      : ConstRegValue_t<T>(key, name, defaultValue), m_default(defaultValue) {
    try {
      this->Read();
    } catch (const RegException_t&) {
      // A string that cannot be read is always reported, default or not.
      if (!m_default.IsSet() || std::is_same_v<T, std::wstring>) throw;
      this->m_value = m_default;
    }
    if (this->m_value.IsSet() && !impl::StoredAs(this->m_key, this->m_name, this->m_value.Get())) Store();
  }

  // Caches and writes at once.
  void Set(const T& value) {
    this->m_value = value;
    Store();
  }
  // Caches without writing: Store writes it later, Read drops it again.
  void Cache(const T& value) { this->m_value = value; }
  // Writes the cached value, when there is one.
  void Store() {
    if (this->m_value.IsSet()) impl::WriteRegValue(this->m_key, this->m_name, this->m_value.Get());
  }
  // Sets the default; without one, deletes the stored value (when there is
  // one) and empties the cache.
  void ResetToDefault() {
    if (m_default.IsSet()) {
      Set(m_default.Get());
      return;
    }
    if (this->m_key.HasValue(this->m_name)) this->m_key.DeleteValue(this->m_name);
    this->m_value.Reset();
  }
  const glo::Optional_t<T>& GetDefault() const { return m_default; }

 private:
  glo::Optional_t<T> m_default;
};

// A value with a default that is never written: a missing or unreadable
// value reads as the default.
template <class T>
class OptionalRegValue_t : public ConstRegValue_t<T> {
 public:
  OptionalRegValue_t(const RegKey_t& key, const std::wstring& name, const T& defaultValue)
      : ConstRegValue_t<T>(key, name, glo::Optional_t<T>(defaultValue)), m_default(defaultValue) {
    try {
      this->Read();
    } catch (const RegException_t&) {
      this->m_value = m_default;
    }
  }

 private:
  glo::Optional_t<T> m_default;
};

}  // namespace win
