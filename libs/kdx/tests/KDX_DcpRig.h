#pragma once
// A data-card transfer over devsim's simulated programmer: the programmer
// behind the transport seam, the transfer recorders as the worker's and the
// progress thread's interfaces, a worker run on the test's thread, and the
// card's image as the medium shows it.

#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimCardProgrammer.h"
#include "dio/DIO_AccessPoint.h"
#include "dsk/DSK_Disk.h"
#include "kdx/devices/KDX_DcpMedia.h"
#include "kdx/devices/KDX_DcpXferThread.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "usb/tests/USB_SimRig.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Event.h"

namespace kdxtest {

// What a phased progress was set to, in order.
class PhaseLog_t : public kdx::Progress_t {
 public:
  PhaseLog_t() : kdx::Progress_t(0, ioa::Phase_t::kInitializing) {}
  void SetPhase(ioa::Phase_t phase, unsigned total) override {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_phases.push_back(static_cast<int>(phase));
    }
    kdx::Progress_t::SetPhase(phase, total);
  }
  std::vector<int> Phases() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_phases;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<int> m_phases;
};

struct DcpRig_t {
  explicit DcpRig_t(bool highSpeed = false) : DcpRig_t(usbtest::ShapeOf(0xEC, 0x73), highSpeed) {}
  DcpRig_t(const devsim::CardShape& shape, bool highSpeed)
      : sim(shape, highSpeed), recorders(std::make_shared<Recorders_t>()) {
    rig.Attach(usbtest::kPath, sim);
    params.programmerPath = usbtest::kPath;
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  }

  kdx::TransferUiFactory_t Factory() {
    auto shared = recorders;
    return [shared](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
      return std::make_unique<ForwardingUi_t>(shared);
    };
  }
  // The whole worker with its progress thread, on this thread.
  void Run(std::int32_t direction, const kdx::DataKinds_t& kinds) {
    params.direction = direction;
    params.kinds = kinds;
    win::Event_t stop(true, false);
    dio::LocalAccessPoint_t accessPoint;
    kdx::DcpXferThread_t::ThreadMain(params, accessPoint, stop, Factory());
  }
  // One step of the worker, with a progress that logs its phases.
  void Step(std::int32_t direction, const kdx::DataKinds_t& kinds) {
    params.direction = direction;
    params.kinds = kinds;
    dio::LocalAccessPoint_t accessPoint;
    ForwardingUi_t ui(recorders);
    const kdx::TransferUiFactory_t factory = Factory();
    kdx::DcpXferThread_t worker(params, accessPoint, ui, factory);
    thr::CancelRequestedFunctor_t cancel;
    if (direction == 0) {
      worker.Send(cancel, phases);
    } else {
      worker.Receive(cancel, phases);
    }
  }

  // The card's table made, then its bytes as the medium has them.
  void Prime() { glo::SmartPtr_t<kdx::DcpMedia_t> media(new kdx::DcpMedia_t(usbtest::kPath, cancel, true)); }
  void PutImage(const std::string& bytes) {
    glo::SmartPtr_t<kdx::DcpMedia_t> media(new kdx::DcpMedia_t(usbtest::kPath, cancel, false));
    media->Seek(0);
    media->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    media->Flush();
  }
  glo::SmartPtr_t<dsk::Disk_t> Image() {
    glo::SmartPtr_t<dsk::Media_t> media(new kdx::DcpMedia_t(usbtest::kPath, cancel, true));
    return glo::SmartPtr_t<dsk::Disk_t>(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
  }
  std::vector<std::wstring> Files(std::uint32_t partition) {
    glo::SmartPtr_t<dsk::Disk_t> image = Image();
    std::vector<std::wstring> names;
    for (const auto& e : image->GetPartition(partition).GetDirectory())
      if (!e.isDirectory) names.push_back(e.name);
    return names;
  }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    for (const auto& [text, flags] : recorders->messages.Shown()) texts.push_back(text);
    return texts;
  }

  usbtest::SimRig_t rig;
  devsim::CardProgrammer sim;
  std::shared_ptr<Recorders_t> recorders;
  kdx::DcpXferThread_t::Params_t params;
  thr::CancelRequestedFunctor_t cancel;
  PhaseLog_t phases;
};

}  // namespace kdxtest
