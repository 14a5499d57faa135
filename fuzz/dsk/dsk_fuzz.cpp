// Opens the bytes as an image, walks its partitions and directories and
// reads every file: any outcome but a walk or BadStream_t is a fault.
#include <cstdint>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    glo::SmartPtr_t<dsk::Disk_t> disk(
        new dsk::Disk_t(new dsk::MemoryMedia_t(L"fuzz.img", std::vector<std::uint8_t>(data, data + size), true), 8));
    std::vector<char> buffer(4096);
    for (std::uint32_t i = 0; i < disk->GetPartitionCount(); ++i) {
      dsk::Partition_t& p = disk->GetPartition(i);
      for (const auto& entry : p.GetDirectory()) {
        if (entry.isDirectory) continue;
        dsk::File_t file(entry.name, p.GetDirectory(), dsk::File_t::kRead, *disk);
        file.Open();
        while (file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size())) != 0) {
        }
        const std::uint8_t* mapped = nullptr;
        file.Seek(0);
        file.Map(mapped, nullptr);
      }
    }
  } catch (const dsk::BadStream_t&) {
  }
  return 0;
}
