// The unit selection page: the device chooser of the units that take unit
// software updates, and the description of the chosen one that every later
// request and transfer of the run starts from.
#include <wx/utils.h>

#include "PWY_TempFolder.h"
#include "PWY_UnitProbe.h"
#include "PWY_WizardPages.h"
#include "PWY_WizardSheet.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Channel.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

// The unit software update kind (27 in the updater's own numbering) is
// the device library's kind 26: every link-protocol unit offers it, a
// mass-storage unit when its description file names an update for its own
// part number.
constexpr kdx::TransferKind_t kUnitSoftwareUpdate = kdx::kind::kLinkReceiver;
// A link-protocol unit whose capabilities name A918 and D918 can list its
// software parts (the updater's kind 28); the device library numbers that
// kind 27. Mass-storage units never list theirs.
constexpr kdx::TransferKind_t kLinkSoftwareInventory = 27;

bool OffersAllSoftwareParts(kdx::Device_t& device) {
  return dynamic_cast<kdx::Gps_t*>(&device) != nullptr &&
         device.GetSupportedTransfers().count(kLinkSoftwareInventory) != 0;
}

std::wstring SelectionText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

std::string Description(const ioa::ProductData_t& product) {
  return product.GetDescriptions().empty() ? std::string() : glo::ToUtf8(product.GetDescriptions().front());
}

// The chooser of the units that take unit software updates, with the
// run's finders when it names its own.
class UnitChooser_t : public kdx::DeviceDialog_t {
 public:
  UnitChooser_t(wxWindow* host, const WizardContext_t& context)
      : kdx::DeviceDialog_t(host, kdx::TransferKinds_t{kUnitSoftwareUpdate}), m_createFinders(context.createFinders) {}
  glo::SmartPtr_t<kdx::Finders_t> CreateFinders(bool quickSearch) override {
    // A search that finds nothing for want of the temporary folder says so
    // first, or the user is left with "no devices" and no reason.
    const std::wstring trouble = TempFolderTrouble();
    if (!trouble.empty()) win::ShowMessageBox(trouble, win::kMbOk | win::kMbIconWarning);
    return m_createFinders ? m_createFinders(quickSearch) : kdx::DeviceDialog_t::CreateFinders(quickSearch);
  }

 private:
  std::function<glo::SmartPtr_t<kdx::Finders_t>(bool)> m_createFinders;
};

}  // namespace

UnitSelectionPage_t::UnitSelectionPage_t(WizardSheet_t& sheet)
    : WizardPage_t(sheet, PageId_t::kUnitSelection, kTemplate) {}

UnitSelectionPage_t::~UnitSelectionPage_t() {
  // The chooser goes first, so it never calls this page's listener half
  // destroyed.
  if (m_chooser != nullptr) m_chooser->Destroy();
}

void UnitSelectionPage_t::OnInitDialog() {
  AddPlaceholder(kIdcBanner, {0, 0, 80, 180});
  AddText(kIdcSelectionText, {88, 6, 222, 34});
  AddPlaceholder(kIdcChooserPlace, {88, 42, 222, 100});
  AddText(kIdcSelectionHint, {88, 146, 222, 30});
  wxBusyCursor wait;
  m_chooser = new UnitChooser_t(ControlParent(), GetSheet().GetContext());
  m_chooser->CreateInPlace(kIdcChooserPlace);
  m_chooser->AddListener(this);
  OnDeviceSelectionChanged();
}

bool UnitSelectionPage_t::OnSetActive() {
  wxBusyCursor wait;
  GetSheet().SetWizardButtons(kWizBack | kWizNext);
  ApplyButtonRule();
  static const std::wstring selfUpdated = SelectionText(179);
  static const std::wstring choose = SelectionText(180) + L" " + SelectionText(179);
  static const std::wstring noFiles = SelectionText(162);
  static const std::wstring files = SelectionText(163);
  SetText(FindWindow(kIdcSelectionText), wxString(GetData().selfUpdate ? selfUpdated : choose));
  const Candidates_t* candidates = GetSheet().GetContext().candidates;
  const bool hasFiles = candidates != nullptr && (candidates->HasRuleNamedFiles() || !candidates->GetExplicitFile().empty());
  SetText(FindWindow(kIdcSelectionHint), wxString(hasFiles ? files : noFiles));
  return true;
}

void UnitSelectionPage_t::OnDeviceSelectionChanged() {
  if (m_chooser == nullptr) return;
  if (kdx::Device_t* device = m_chooser->GetSelectedDevice())
    device->UpdateOptionsDialog(kdx::DataKinds_t{0, 1, 2, 3, 4}, m_chooser);
  KeepChooserInPage();
  ApplyButtonRule();
}

void UnitSelectionPage_t::KeepChooserInPage() {
  // The chooser widens itself for a unit's options; the wizard keeps its
  // size, so the page's controls are brought back inside it and the
  // chooser's own anchors narrow its group, text and list with it.
  wxWindow* parent = ControlParent();
  const int width = GetClientSize().GetWidth();
  if (width <= 0) return;
  if (parent != this && parent->GetSize().GetWidth() > width) parent->SetSize(width, parent->GetSize().GetHeight());
  const int right = width - 6;
  for (wxWindow* control : parent->GetChildren()) {
    const wxRect r = control->GetRect();
    if (r.GetRight() >= right && r.GetX() < right) control->SetSize(right - r.GetX(), r.GetHeight());
  }
}

void UnitSelectionPage_t::ApplyButtonRule() {
  if (GetSheet().GetActivePageId() != GetPageId()) return;
  if (m_chooser != nullptr && m_chooser->GetSelectedDevice() != nullptr) {
    GetSheet().SetWizardButtons(kWizBack | kWizNext);
  } else {
    GetSheet().SetWizardButtons(kWizBack);
    if (m_chooser != nullptr) m_chooser->CallAfter([chooser = m_chooser] { chooser->SetFocus(); });
  }
}

int UnitSelectionPage_t::OnWizardNext() {
  wxBusyCursor wait;
  m_chooser->RememberSelectedDevice();
  GetSheet().Jump(AfterUnitSelection(GetData(), GetSheet().GetServices(), [this] { DescribeAndRecordUnit(); }),
                  GetPageId());
  return -1;
}

void UnitSelectionPage_t::DescribeAndRecordUnit() {
  kdx::Device_t* device = m_chooser != nullptr ? m_chooser->GetSelectedDevice() : nullptr;
  if (device == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  UnitConnection_t connection;
  upd::UnitProduct_t product;
  std::int16_t version = 0;
  connection.multipleUpdate = OffersAllSoftwareParts(*device);
  if (auto* serial = dynamic_cast<kdx::SerialGps_t*>(device)) {
    const std::string port = glo::ToUtf8(serial->GetPortName());
    if (port.empty()) throw glo::Assert_t(__FILE__, __LINE__);
    SendProtocolSwitch(port);
    const ioa::ProductData_t& data = serial->GetProductData();
    product.transferType = "Serial";
    product.description = Description(data);
    product.name = UnitNameFromDescription(product.description);
    product.partNumber = BuildPartNumber(data.GetProductId());
    version = data.GetSoftwareVersion();
    connection.portName.Set(port);
    connection.baudRate.Set(serial->GetSelectedBaudRate());
    connection.kind = UnitConnection_t::Kind_t::kSerial;
  } else if (auto* usb = dynamic_cast<kdx::UsbGps_t*>(device)) {
    const ioa::ProductData_t& data = usb->GetProductData();
    product.transferType = "USB";
    product.description = Description(data);
    product.partNumber = BuildPartNumber(data.GetProductId());
    version = data.GetSoftwareVersion();
    try {
      thr::CancelRequestedFunctor_t cancel;
      const std::unique_ptr<iol::Link_t> link = usb->CreateLink(cancel);
      ioa::Channel_t channel(*link);
      product.name = glo::ToUtf8(channel.GetUnitName());
    } catch (const glo::CommunicationsError_t&) {
      product.name = product.description;
    }
    connection.unitId.Set(usb->GetUnitId());
    connection.kind = UnitConnection_t::Kind_t::kUsb;
  } else if (auto* storage = dynamic_cast<kdx::KorvexMassStorage_t*>(device)) {
    const kdx::KorvexDeviceFileIntf_t& file = storage->GetDescription();
    // The unit's drive takes the update as a file, yet the server knows it
    // as a USB unit.
    product.transferType = "USB";
    product.partNumber = glo::ToUtf8(file.GetPartNumber());
    product.description = glo::ToUtf8(file.GetDescription());
    product.name = glo::ToUtf8(storage->GetName());
    version = static_cast<std::int16_t>(file.GetSoftwareVersion());
    connection.unitId.Set(file.GetUnitId());
    connection.kind = UnitConnection_t::Kind_t::kUsb;
  } else {
    throw glo::Assert_t(__FILE__, __LINE__);
  }
  connection.description = product.name;
  product.regions.push_back(MakeSystemRegion(version));
  if (product.partNumber.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  WizardData_t& data = GetData();
  data.unitConnection = connection;
  data.unitProducts = {product};
  data.unitPartNumber.Set(product.partNumber);
  data.hasUnit = true;
}

}  // namespace app
