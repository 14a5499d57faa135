#pragma once
// Aviation data cards: the card divided into four regions for the aviation
// databases (basemap, obstacles, airports, terrain), a 120-byte directory
// header at its start and a 32-bit unit identifier stored on it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "usb/USB_DataCard.h"

namespace usb {

enum AvtnRegion_t : int { kBasemapRegion = 3, kTerrainRegion = 33, kObstacleRegion = 39, kAirportRegion = 40 };

class AvtnCard_t {
 public:
  virtual ~AvtnCard_t() = default;
  virtual std::uint32_t GetUnitId() = 0;
  // False with the message when the data do not fit; the card is then left
  // as it was.
  virtual bool PrepareRegion(int region, std::uint64_t dataSize, std::wstring& message) = 0;
  virtual std::uint64_t GetRegionStart(int region) = 0;
  virtual std::uint64_t GetRegionSize(int region) = 0;
};

class AvtnNandDataCard_t;

// Where a kind of aviation card keeps its regions and unit identifier.
class AvtnNandCardIntf_t {
 public:
  explicit AvtnNandCardIntf_t(AvtnNandDataCard_t& card) : m_card(card) {}
  virtual ~AvtnNandCardIntf_t() = default;
  virtual std::uint32_t GetUnitId() = 0;

  std::uint64_t GetUnitIdAddress() const { return m_unitIdAddress; }
  // Basemap, obstacle, airport and terrain, in this order.
  const std::array<std::uint64_t, 4>& GetRegionStarts() const { return m_starts; }

 protected:
  AvtnNandDataCard_t& m_card;
  std::uint64_t m_unitIdAddress = 0;
  std::array<std::uint64_t, 4> m_starts{};
};

class AvtnNandCard128_t : public AvtnNandCardIntf_t {
 public:
  explicit AvtnNandCard128_t(AvtnNandDataCard_t& card);
  std::uint32_t GetUnitId() override;
};

// Takes its layout from the card's own header, which must describe regions
// in order inside the card.
class AvtnNandCard256_t : public AvtnNandCardIntf_t {
 public:
  explicit AvtnNandCard256_t(AvtnNandDataCard_t& card);
  std::uint32_t GetUnitId() override;
};

class AvtnNandDataCard_t : public DataCard_t, public AvtnCard_t {
 public:
  // AvtnDataCardUnknown_t unless the card is one of the two aviation
  // layouts; a card without a unit identifier is given one at once.
  AvtnNandDataCard_t(thr::CancelRequested_t& cancel, const std::wstring& path,
                     const glo::Optional_t<bool>& readFlag = {});

  std::uint32_t GetUnitId() override;
  bool PrepareRegion(int region, std::uint64_t dataSize, std::wstring& message) override;
  std::uint64_t GetRegionStart(int region) override;
  std::uint64_t GetRegionSize(int region) override;

  void ReadBlock(std::uint64_t block, std::vector<std::uint8_t>& bytes);
  std::uint32_t ReadWord(std::uint64_t address);
  void WriteWord(std::uint64_t address, std::uint32_t value);

 private:
  std::unique_ptr<AvtnNandCardIntf_t> m_layout;
};

// 1: 128 MB with 512-byte pages, 2: 256 MB with 2048-byte pages, 3 and 4
// the byte-programmable chips, 0 anything else.
int ClassifyAvtnGeometry(const CardGeometry_t& geometry);
// 0, 0xFFFFFFFF and the bytes "0607" mean no identifier.
bool IsValidUnitId(std::uint32_t id);
std::uint32_t MakeUnitId();

// A shuffle table of 98 entries over a generator of 15-bit values.
class ShuffledRandom_t {
 public:
  explicit ShuffledRandom_t(std::uint32_t seed);
  std::uint8_t NextByte();

 private:
  std::uint32_t Draw();

  std::uint32_t m_state;
  std::array<std::uint32_t, 98> m_table{};
  std::uint32_t m_last = 0;
};

}  // namespace usb
