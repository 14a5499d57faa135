#include "map/link/MAP_SlaveModeManager.h"

#include <bit>
#include <cmath>
#include <cstddef>

#include "geo/GEO_Position.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_Locale.h"

namespace map {
namespace {

// Window titles were read into 100 characters, the last one the terminator;
// a name is matched within as much of it.
constexpr std::size_t kTitleLength = 99;
constexpr std::size_t kViewBytes = 24;
// A view's scale (semicircles per pixel) in millionths of a degree per pixel.
constexpr double kMicroDegreesPerDegree = 1000000.0;

void PutDouble(std::vector<std::uint8_t>& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

double GetDouble(const std::vector<std::uint8_t>& in, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{in[offset + i]} << (8 * i);
  return std::bit_cast<double>(bits);
}

// The scale a received message asks for, or 0 for a code not understood.
double NewScale(std::uint32_t code, double sentScale, double currentScale) {
  switch (code) {
    case SlaveModeManager_t::kCodeView:
      return sentScale * geo::kSemicirclesPerDegree / kMicroDegreesPerDegree;
    case SlaveModeManager_t::kCodeStepOut:
      return currentScale * 2.0;
    case SlaveModeManager_t::kCodeStepIn:
      return currentScale / 2.0;
    case 37:  // the arrow keys
    case 38:
    case 39:
    case 40:
    case 0xFFFFFFFFu:
    case 0xFFFFFFFCu:
      return currentScale;
    default:
      return 0.0;
  }
}

}  // namespace

const std::vector<std::wstring>& SlaveModeManager_t::GetSiblingNames() {
  static const std::vector<std::wstring> names = {L"FELLSTOW", L"QUAYMOOR",    L"VOYANDER",  L"DRAFTLY",
                                                  L"KMAP_VIEWER", L"KMAPSHOP", L"VARDENTIS", L"TAVRIN"};
  return names;
}

SlaveModeManager_t& SlaveModeManager_t::Instance() {
  static SlaveModeManager_t manager;
  return manager;
}

SlaveModeManager_t::SlaveModeManager_t() { m_lastView.scale = 2147483648.0; }

void SlaveModeManager_t::AddListener(SlaveModeManagerListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  std::lock_guard hold(m_lock);
  m_listeners.insert(listener);
}

void SlaveModeManager_t::RemoveListener(SlaveModeManagerListener_t* listener) {
  std::lock_guard hold(m_lock);
  m_listeners.erase(listener);
}

std::vector<SiblingEndpoint_t> SlaveModeManager_t::CollectSiblings() const {
  std::vector<SiblingEndpoint_t> found;
  if (m_transport == nullptr) return found;
  for (SiblingEndpoint_t& endpoint : m_transport->GetEndpoints()) {
    std::wstring title = endpoint.title.substr(0, kTitleLength);
    if (title.empty()) continue;
    title = glo::ToUpper(title, win::GetLocaleUserDefault());
    for (const std::wstring& name : GetSiblingNames()) {
      if (title.find(name) != std::wstring::npos) {
        found.push_back({std::move(endpoint.address), std::move(title)});
        break;
      }
    }
  }
  return found;
}

CopyData_t SlaveModeManager_t::MakeViewMessage(const ProjectorView_t& view) {
  CopyData_t message;
  message.code = kCodeView;
  message.data.reserve(kViewBytes);
  PutDouble(message.data, view.centre.GetLatitudeDegrees());
  PutDouble(message.data, view.centre.GetLongitudeDegrees());
  PutDouble(message.data, view.scale / geo::kSemicirclesPerDegree * kMicroDegreesPerDegree);
  return message;
}

void SlaveModeManager_t::OnScaleChanged(const ProjectorView_t& view) {
  if (!m_enabled || m_applying) return;
  const bool changed = view.centre != m_lastView.centre || view.scale != m_lastView.scale;
  m_lastView = view;
  if (!changed || m_transport == nullptr) return;
  const std::vector<SiblingEndpoint_t> siblings = CollectSiblings();
  // Our own main window is usually one of them.
  if (siblings.size() < 2) return;
  const CopyData_t message = MakeViewMessage(view);
  const std::string own = m_transport->GetOwnAddress();
  for (const SiblingEndpoint_t& sibling : siblings) {
    if (sibling.address != own) m_transport->Send(sibling.address, message, kSendTimeoutMs);
  }
}

bool SlaveModeManager_t::OnCopyData(const CopyData_t& message, const ProjectorView_t& current) {
  if (!m_enabled || message.data.size() != kViewBytes) return false;
  geo::Position_t centre;
  try {
    centre.SetLatitude(GetDouble(message.data, 0));
    centre.SetLongitude(GetDouble(message.data, 8));
  } catch (const glo::OutOfRange_t&) {
    return false;
  }
  // A scale that is no number, or none above 0, would reach the projector
  // and the tile grid; such a message is malformed like any other.
  const double scale = NewScale(message.code, GetDouble(message.data, 16), current.scale);
  if (!std::isfinite(scale) || !(scale > 0.0)) return false;

  ProjectorView_t view = current;
  view.centre = centre;
  view.scale = scale;

  std::lock_guard hold(m_lock);
  // The listeners move the map, and the scale tells this manager, which
  // must not send the view back meanwhile.
  struct Applying_t {
    bool& flag;
    explicit Applying_t(bool& f) : flag(f) { flag = true; }
    ~Applying_t() { flag = false; }
  } applying(m_applying);
  // A listener may add or remove listeners while it is told.
  const std::vector<SlaveModeManagerListener_t*> listeners(m_listeners.begin(), m_listeners.end());
  for (SlaveModeManagerListener_t* listener : listeners) {
    if (m_listeners.count(listener) != 0) listener->OnSlaveModeChanged(view);
  }
  return true;
}

}  // namespace map
