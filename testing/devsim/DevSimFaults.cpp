/*
 * Decides which fault, if any, strikes an event; applying it is left to the caller. A script is
 * parsed line by line into rules and an optional random setting, both kept in the injector. For
 * each event the caller passes the kinds that can apply there, the rules are tried first, and the
 * seeded generator is consulted only when none of them fires. Faults that hold all the time are
 * looked up separately, without counting an event.
 */
#include "devsim/DevSimFaults.h"

#include <algorithm>
#include <sstream>

namespace devsim {

namespace {
struct FaultNameRow {
  FaultKind kind;
  const char* name;
};
// Serves both lookups below. A kind without a row here would print as "?" and could not be named
// in a script.
const FaultNameRow kFaultNames[] = {
    {FaultKind::DropBytes, "drop-bytes"},
    {FaultKind::FlipBytes, "flip-bytes"},
    {FaultKind::DuplicateBytes, "duplicate-bytes"},
    {FaultKind::DelayBytes, "delay-bytes"},
    {FaultKind::DropFrame, "drop-frame"},
    {FaultKind::DuplicateFrame, "duplicate-frame"},
    {FaultKind::DelayFrame, "delay-frame"},
    {FaultKind::DropAck, "drop-ack"},
    {FaultKind::NakAll, "nak-all"},
    {FaultKind::NeverAnswer, "never-answer"},
    {FaultKind::AnswerAfter, "answer-after"},
    {FaultKind::UnterminatedBlock, "unterminated-block"},
    {FaultKind::SegmentTotalHuge, "segment-total-huge"},
    {FaultKind::UsbSizeLie, "usb-size-lie"},
    {FaultKind::UsbShortPacket, "usb-short-packet"},
    {FaultKind::UsbDataOnAnnounce, "usb-data-on-announce"},
    {FaultKind::UsbSizeReplyZero, "usb-size-reply-zero"},
    {FaultKind::UsbInterfaceVersion2, "usb-interface-version-2"},
    {FaultKind::EndlessFile, "endless-file"},
    {FaultKind::Disconnect, "disconnect"},
};
}  // namespace

const char* FaultName(FaultKind kind) {
  for (const auto& row : kFaultNames)
    if (row.kind == kind) return row.name;
  return "?";
}

std::optional<FaultKind> FaultFromName(const std::string& name) {
  for (const auto& row : kFaultNames)
    if (name == row.name) return row.kind;
  return std::nullopt;
}

// Fills in for a parameter of 0, so an explicit 0 cannot be told from none: "delay-frame 0" still
// waits 200 ms.
int DefaultParam(FaultKind kind) {
  switch (kind) {
    case FaultKind::DropBytes: return 1;
    case FaultKind::FlipBytes: return 0xFF;
    case FaultKind::DelayBytes:
    case FaultKind::DelayFrame: return 200;
    case FaultKind::AnswerAfter: return 500;
    case FaultKind::UnterminatedBlock: return 600;
    case FaultKind::UsbSizeLie: return 1;
    default: return 0;
  }
}

void FaultInjector::Add(FaultRule rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (rule.param == 0) rule.param = DefaultParam(rule.kind);
  rule.seen = 0;
  rules_.push_back(rule);
}

// Replaces any earlier random setting; no kinds or a probability of 0 turns it off.
void FaultInjector::SetRandom(std::uint32_t seed, double probability, std::vector<FaultKind> kinds, Dir dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  randomDir_ = dir;
  random_ = !kinds.empty() && probability > 0;
  // A zero state would make xorshift give 0 forever, so seed 0 is swapped for a fixed nonzero
  // value.
  state_ = seed ? seed : 0x9E3779B9u;
  probability = std::clamp(probability, 0.0, 1.0);
  // Scales the probability to the generator's 32-bit range: 0.25 gives 1073741823, and 1.0 gives
  // the largest value, which no roll exceeds.
  threshold_ = static_cast<std::uint32_t>(probability * 4294967295.0);
  randomKinds_ = std::move(kinds);
}

bool FaultInjector::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rules_.empty() && !random_;
}

// Takes no lock, because Take calls it with the mutex held and locking again would deadlock. From
// state 1 the first value is 270369.
std::uint32_t FaultInjector::Draw() {
  // xorshift32: its sequence is fixed by the seed alone.
  std::uint32_t x = state_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state_ = x;
  return x;
}

std::optional<Fault> FaultInjector::Take(Dir dir, int id, const std::vector<FaultKind>& applicable) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<Fault> found;
  for (auto& rule : rules_) {
    if (rule.dir != dir || (rule.id >= 0 && rule.id != id)) continue;
    if (std::find(applicable.begin(), applicable.end(), rule.kind) == applicable.end()) continue;
    // Counting goes on after a fault is found, so later rules keep their place. With one rule for
    // occurrence 1 and another for occurrence 2 of the same event, the second has already counted
    // the first event and fires on the next.
    ++rule.seen;
    if (!found && (rule.occurrence == 0 || rule.occurrence == rule.seen)) found = Fault{rule.kind, rule.param};
  }
  if (found || !random_ || (randomDir_ != Dir::None && dir != randomDir_)) return found;
  std::vector<FaultKind> usable;
  for (auto kind : randomKinds_)
    if (std::find(applicable.begin(), applicable.end(), kind) != applicable.end()) usable.push_back(kind);
  if (usable.empty()) return std::nullopt;
  // Both numbers are drawn before the roll is judged, so an event that gets this far uses up two
  // values whether or not it fires.
  std::uint32_t roll = Draw();
  std::uint32_t pick = Draw();
  if (roll > threshold_) return std::nullopt;
  FaultKind kind = usable[pick % usable.size()];
  return Fault{kind, DefaultParam(kind)};
}

// Looks at the kind alone: direction, id and occurrence are ignored, and the first rule of that
// kind gives the parameter.
std::optional<Fault> FaultInjector::Standing(FaultKind kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& rule : rules_)
    if (rule.kind == kind) return Fault{rule.kind, rule.param};
  return std::nullopt;
}

// Stops at the first bad line and names its number; rules from the lines before it stay in the
// injector.
std::string ParseFaultScript(const std::string& text, FaultInjector& faults) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    std::string where = "line " + std::to_string(number) + ": ";
    if (first == "seed") {
      std::uint32_t seed = 0;
      double probability = 0;
      if (!(words >> seed >> probability)) return where + "seed needs a number and a probability";
      std::vector<FaultKind> kinds;
      std::string name;
      while (words >> name) {
        auto kind = FaultFromName(name);
        if (!kind) return where + "unknown fault " + name;
        kinds.push_back(*kind);
      }
      if (kinds.empty()) return where + "seed needs at least one fault kind";
      // A later seed line replaces this one. No direction is passed, so events both ways can draw.
      faults.SetRandom(seed, probability, kinds);
      continue;
    }
    FaultRule rule;
    if (first == "to-host") rule.dir = Dir::ToHost;
    else if (first == "from-host") rule.dir = Dir::FromHost;
    else return where + "a rule starts with to-host, from-host or seed";
    std::string id, occurrence, kind;
    if (!(words >> id >> occurrence >> kind)) return where + "a rule needs id, occurrence and kind";
    try {
      // "to-host * 2 drop-frame" becomes id -1 and occurrence 2: the second matching frame with
      // any id. std::stoi throws on text that is no number or does not fit an int, which the
      // handler turns into an error text.
      rule.id = id == "*" ? -1 : std::stoi(id);
      rule.occurrence = occurrence == "*" ? 0 : std::stoi(occurrence);
    } catch (const std::exception&) {
      return where + "id and occurrence are numbers or *";
    }
    if (rule.id < -1 || rule.id > 65535 || rule.occurrence < 0) return where + "id or occurrence out of range";
    auto parsed = FaultFromName(kind);
    if (!parsed) return where + "unknown fault " + kind;
    rule.kind = *parsed;
    int param = 0;
    // A missing or unreadable parameter leaves 0, which Add replaces with the kind's default.
    if (words >> param) rule.param = param;
    faults.Add(rule);
  }
  return {};
}

}  // namespace devsim
