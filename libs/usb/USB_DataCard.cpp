#include "usb/USB_DataCard.h"

#include <algorithm>
#include <limits>

#include "glo/GLO_Exception.h"

namespace usb {

unsigned ToProgress(std::uint64_t bytes) {
  return static_cast<unsigned>(std::min<std::uint64_t>(bytes, std::numeric_limits<unsigned>::max()));
}

DataCard_t::DataCard_t(thr::CancelRequested_t& cancel, const std::wstring& path, const glo::Optional_t<bool>& readFlag)
    : m_device(cancel, path),
      m_id(m_device.ReadCardId()),
      m_geometry(DataCardDevice_t::GetGeometry(m_id)),
      m_readFlag(readFlag.IsSet() ? readFlag.Get() : m_geometry.ReadFlag),
      m_raw(m_device, m_geometry, m_readFlag),
      m_table(m_device, m_geometry, m_raw),
      m_chips(m_id[2]),
      m_chipSize(std::uint64_t{1} << m_geometry.DevSize),
      m_blockSize(std::uint32_t{1} << m_geometry.BlockSize),
      m_pageSize(std::uint32_t{1} << m_geometry.PageSize),
      m_rawPageSize(m_pageSize + m_geometry.SpareSize) {}

std::vector<std::uint32_t> DataCard_t::BadBlocks() const {
  return m_table.GetBadBlocksWithin(static_cast<std::uint32_t>(GetCardSize() / m_blockSize));
}

std::uint64_t DataCard_t::GetCapacity() const {
  const std::uint64_t bad = std::uint64_t{BadBlocks().size()} * m_blockSize;
  const auto& held = m_table.GetRecord().reserved;
  const std::uint64_t reserved = held.IsSet() ? held.Get() : 0;
  const std::uint64_t size = GetCardSize();
  return size > bad + reserved ? size - bad - reserved : 0;
}

std::uint8_t DataCard_t::ChipOf(std::uint64_t address) const {
  std::uint8_t chip = 0;
  glo::NarrowToByte(static_cast<std::int32_t>(std::min<std::uint64_t>(address / m_chipSize, 0x7FFFFFFF)), chip,
                    __FILE__, __LINE__);
  return chip;
}

std::vector<DataCard_t::Run_t> DataCard_t::MapRuns(std::uint64_t logical, std::uint64_t length) const {
  const std::vector<std::uint32_t> bad = BadBlocks();
  std::vector<Run_t> runs;
  std::uint64_t p = logical;
  std::size_t next = 0;
  while (length > 0) {
    while (next < bad.size() && std::uint64_t{bad[next]} * m_blockSize <= p) {
      p += m_blockSize;
      ++next;
    }
    std::uint64_t end = std::min(p + length, (p / m_chipSize + 1) * m_chipSize);
    if (next < bad.size()) end = std::min(end, std::uint64_t{bad[next]} * m_blockSize);
    runs.push_back({p, end - p});
    length -= end - p;
    p = end;
  }
  return runs;
}

void DataCard_t::Read(std::uint64_t address, std::uint8_t* buffer, std::size_t length) {
  if (length == 0) return;
  glo::Assert(GetCapacity() >= address + length, __FILE__, __LINE__);
  std::size_t done = 0;
  for (const Run_t& run : MapRuns(address, length)) {
    ReadChip(run.physical, buffer + done, static_cast<std::size_t>(run.length));
    done += static_cast<std::size_t>(run.length);
  }
}

void DataCard_t::ReadChip(std::uint64_t address, std::uint8_t* buffer, std::size_t length) {
  const std::uint8_t chip = ChipOf(address);
  m_device.BeginRead(chip, static_cast<std::uint32_t>(address % m_chipSize), m_geometry.ReadWriteBytes, m_pageSize,
                     m_readFlag);
  Buffer_t transfer(m_geometry, Buffer_t::kMostBytes);
  transfer.GetPage().SetMask(true);
  transfer.GetPage().SetPageNumber(static_cast<std::uint32_t>(address >> m_geometry.PageSize));
  std::size_t rawLeft = (length >> m_geometry.PageSize) * m_rawPageSize;
  std::size_t done = 0;
  while (rawLeft > 0 && done < length) {
    rawLeft -= transfer.Receive(m_device, rawLeft);
    done += transfer.TakePagesToMemory(buffer + done, length - done, 0);
  }
  glo::Assert(done == length, __FILE__, __LINE__);
  m_device.EndRead();
}

void DataCard_t::WriteChip(std::uint64_t address, const std::uint8_t* data, std::size_t length) {
  const std::uint8_t chip = ChipOf(address);
  m_device.BeginWrite(chip, static_cast<std::uint32_t>(address % m_chipSize), m_geometry.ReadWriteBytes, m_pageSize);
  Buffer_t transfer(m_geometry, Buffer_t::kMostBytes);
  transfer.GetPage().SetPageNumber(static_cast<std::uint32_t>(address >> m_geometry.PageSize));
  std::size_t done = 0;
  while (done < length) {
    const std::size_t taken = transfer.AddPagesFromMemory(data + done, length - done, 0);
    glo::Assert(taken > 0, __FILE__, __LINE__);
    done += taken;
    transfer.Send(m_device, transfer.GetFilled());
    glo::Assert(transfer.GetFilled() == 0, __FILE__, __LINE__);
  }
  m_device.EndWrite();
}

void DataCard_t::Write(std::uint64_t address, const std::uint8_t* data, std::size_t length, thr::Progress_t& progress) {
  if (length == 0) return;
  const std::uint64_t bad = std::uint64_t{BadBlocks().size()} * m_blockSize;
  glo::Assert(GetCardSize() - bad >= address + length, __FILE__, __LINE__);
  if (address == 0) {
    glo::Assert(length >= m_blockSize, __FILE__, __LINE__);
    const std::uint32_t offset = m_geometry.BbtOffset, size = m_geometry.BbtSize;
    WriteChip(0, data, offset);
    progress.Advance(offset);
    progress.Advance(size);
    WriteChip(offset + size, data + offset + size, m_blockSize - offset - size);
    progress.Advance(m_blockSize - offset - size);
    address = m_blockSize;
    data += m_blockSize;
    length -= m_blockSize;
  }
  std::size_t done = 0;
  for (const Run_t& run : MapRuns(address, length)) {
    WriteChip(run.physical, data + done, static_cast<std::size_t>(run.length));
    done += static_cast<std::size_t>(run.length);
    progress.Advance(ToProgress(run.length));
  }
}

bool DataCard_t::StreamCard(Stream_t kind, bin::istream* in, bin::ostream* out, std::uint64_t total,
                            CardProgress_t& progress) {
  static constexpr Phase_t kPhases[] = {Phase_t::Read, Phase_t::BlankCheck, Phase_t::Verify, Phase_t::Write};
  progress.SetPhase(kPhases[static_cast<int>(kind)], ToProgress(total));
  const bool writing = kind == Stream_t::kWrite;
  const std::vector<std::uint32_t> bad = BadBlocks();
  std::size_t next = 0;
  Buffer_t transfer(m_geometry, Buffer_t::kMostBytes);
  Page_t& page = transfer.GetPage();
  page.SetMask(!writing);
  page.SetPageNumber(0);
  std::uint64_t position = 0;
  bool result = true, stop = false;
  auto begin = [&](std::uint8_t chip, std::uint64_t address) {
    if (writing)
      m_device.BeginWrite(chip, static_cast<std::uint32_t>(address % m_chipSize), m_geometry.ReadWriteBytes,
                          m_pageSize);
    else
      m_device.BeginRead(chip, static_cast<std::uint32_t>(address % m_chipSize), m_geometry.ReadWriteBytes,
                         m_pageSize, m_readFlag);
  };
  auto end = [&] {
    if (writing) {
      glo::Assert(transfer.GetFilled() == 0, __FILE__, __LINE__);
      m_device.EndWrite();
    } else {
      m_device.EndRead();
    }
  };
  auto advance = [&](std::uint64_t bytes) {
    position += bytes;
    progress.SetPosition(ToProgress(position));
  };
  for (std::uint64_t chip = 0; chip < m_chips && !stop; ++chip) {
    const std::uint8_t chipByte = ChipOf(position);
    begin(chipByte, position);
    bool open = true;
    std::uint64_t remaining = m_chipSize;
    if (writing && position == 0) {
      const std::uint32_t head = m_geometry.BbtOffset, size = m_geometry.BbtSize;
      if (transfer.AddPagesFromStream(*in, head >> m_geometry.PageSize) == 0) {
        stop = true;
      } else {
        transfer.Send(m_device, transfer.GetFilled());
        end();
        page.SetPageNumber((head + size) >> m_geometry.PageSize);
        begin(chipByte, head + size);
        in->Ignore(size);
        advance(head + size);
        remaining -= head + size;
      }
    }
    while (remaining > 0 && !stop) {
      if (next < bad.size() && std::uint64_t{bad[next]} * m_blockSize == position) {
        end();
        open = false;
        page.SetPageNumber(static_cast<std::uint32_t>((position + m_blockSize) >> m_geometry.PageSize));
        advance(m_blockSize);
        remaining -= m_blockSize;
        ++next;
        if (remaining > 0) {
          begin(chipByte, position);
          open = true;
        }
        continue;
      }
      std::uint64_t n = remaining;
      if (next < bad.size()) n = std::min(n, std::uint64_t{bad[next]} * m_blockSize - position);
      const std::uint64_t pages = n >> m_geometry.PageSize;
      if (pages == 0) {
        stop = true;
        break;
      }
      if (writing) {
        const std::size_t added = transfer.AddPagesFromStream(*in, static_cast<std::size_t>(pages));
        if (added == 0) {
          stop = true;
          break;
        }
        transfer.Send(m_device, transfer.GetFilled());
        advance(std::uint64_t{added} * m_pageSize);
        remaining -= std::uint64_t{added} * m_pageSize;
        continue;
      }
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(pages * m_rawPageSize, Buffer_t::kMostBytes));
      if (transfer.Receive(m_device, want) == 0) {
        stop = true;
        break;
      }
      std::size_t handled = 0;
      if (kind == Stream_t::kRead) {
        handled = transfer.TakePagesToStream(*out);
      } else if (kind == Stream_t::kBlank) {
        bool blank = true;
        handled = transfer.CheckPagesBlank(blank);
        if (!blank) result = false, stop = true;
      } else {
        bool equal = true;
        handled = transfer.ComparePagesWithStream(*in, equal);
        if (!equal) result = false, stop = true;
        if (in->eof() || in->Remaining() == 0) stop = true;
        // Pages read ahead of the image's end are not part of it.
        transfer.Clear();
      }
      advance(handled);
      remaining -= std::min<std::uint64_t>(remaining, handled);
    }
    if (open) end();
  }
  return result;
}

void DataCard_t::ReadAll(bin::ostream& stream, CardProgress_t& progress) {
  StreamCard(Stream_t::kRead, nullptr, &stream, GetCardSize(), progress);
}

void DataCard_t::WriteAll(bin::istream& stream, std::uint64_t length, CardProgress_t& progress) {
  StreamCard(Stream_t::kWrite, &stream, nullptr, length, progress);
}

bool DataCard_t::Verify(bin::istream& stream, std::uint64_t length, CardProgress_t& progress) {
  return StreamCard(Stream_t::kVerify, &stream, nullptr, length, progress);
}

bool DataCard_t::IsBlank(CardProgress_t& progress) {
  return StreamCard(Stream_t::kBlank, nullptr, nullptr, GetCardSize(), progress);
}

void DataCard_t::Erase(CardProgress_t& progress) {
  const std::uint64_t blocksPerChip = std::uint64_t{1} << (m_geometry.DevSize - m_geometry.BlockSize);
  progress.SetPhase(Phase_t::Erase, ToProgress(m_chips * blocksPerChip));
  BadBlockTable_t::Backup_t backup = m_table.Backup();
  backup.contents.clear();
  const std::vector<std::uint32_t> bad = BadBlocks();
  std::size_t next = 0;
  std::uint64_t b = 0;
  for (std::uint64_t chip = 0; chip < m_chips; ++chip) {
    std::uint8_t chipByte = 0;
    glo::NarrowToByte(static_cast<std::int32_t>(chip), chipByte, __FILE__, __LINE__);
    std::uint64_t remaining = blocksPerChip;
    while (remaining > 0) {
      while (next < bad.size() && bad[next] < b) ++next;
      if (b == 0) {
        m_table.Restore(BadBlockTable_t::Backup_t{0, {}});
        b = 1;
      } else if (next < bad.size() && bad[next] == b) {
        ++next;
        ++b;
      } else {
        std::uint64_t count = remaining;
        if (next < bad.size()) count = std::min<std::uint64_t>(count, bad[next] - b);
        m_device.EraseBlocks(chipByte, static_cast<std::uint32_t>((b % blocksPerChip) << m_geometry.BlockSize),
                             m_geometry.EraseBytes, static_cast<std::uint32_t>(count), m_blockSize);
        for (std::uint64_t i = 0; i < count; ++i) {
          m_device.CheckEraseStatus(chipByte, static_cast<std::uint32_t>(i));
          progress.Advance(1);
        }
        b += count;
        remaining -= count;
        continue;
      }
      progress.Advance(1);
      --remaining;
    }
  }
}

void DataCard_t::EraseRange(std::uint64_t address, std::uint64_t length, thr::Progress_t& progress) {
  if (length == 0) return;
  std::uint64_t start = address >> m_geometry.BlockSize;
  std::uint64_t count = length >> m_geometry.BlockSize;
  if (start == 0 && count > 0) {
    const BadBlockTable_t::Backup_t backup = m_table.Backup();
    m_table.Restore(backup);
    progress.Advance(m_blockSize);
    start = 1;
    --count;
  }
  if (count == 0) return;
  const std::uint64_t blocksPerChip = std::uint64_t{1} << (m_geometry.DevSize - m_geometry.BlockSize);
  const std::vector<std::uint32_t> bad = BadBlocks();
  glo::Assert(blocksPerChip * m_chips - bad.size() >= start + count, __FILE__, __LINE__);
  for (const Run_t& run : MapRuns(start * m_blockSize, count * m_blockSize)) {
    const std::uint64_t block = run.physical / m_blockSize;
    const std::uint64_t blocks = run.length / m_blockSize;
    std::uint8_t chip = 0;
    glo::NarrowToByte(static_cast<std::int32_t>(block / blocksPerChip), chip, __FILE__, __LINE__);
    m_device.EraseBlocks(chip, static_cast<std::uint32_t>((block % blocksPerChip) << m_geometry.BlockSize),
                         m_geometry.EraseBytes, static_cast<std::uint32_t>(blocks), m_blockSize);
    for (std::uint64_t i = 0; i < blocks; ++i) {
      m_device.CheckEraseStatus(chip, static_cast<std::uint32_t>(i));
      progress.Advance(m_blockSize);
    }
  }
}

}  // namespace usb
