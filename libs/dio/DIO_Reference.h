#pragma once
// Targets on the user interface thread, named by key, and the references
// through which they are called.

#include <cstdint>
#include <string>

#include "dio/DIO_Stack.h"
#include "glo/GLO_AutoPtr.h"

namespace dio {

struct ReferenceKey_t {
  std::string className;
  std::uint32_t number = 1;

  // Class name first (pushed first), number last (popped first).
  void Push(Stack_t& stack) const;
  static ReferenceKey_t Pop(Stack_t& stack);

  friend bool operator<(const ReferenceKey_t& a, const ReferenceKey_t& b) {
    if (a.className != b.className) return a.className < b.className;
    return a.number < b.number;
  }
  friend bool operator==(const ReferenceKey_t& a, const ReferenceKey_t& b) {
    return !(a < b) && !(b < a);
  }
};

// The keys in use.
inline const char* const kProgressDlgClass = "ProgressDlgClass";
inline const char* const kMessageBoxClass = "MessageBoxClass";
inline const char* const kFatalDialogClass = "FatalDialogClass";
inline const char* const kNearestListenerClass = "NearestListenerClass";

class AccessPointIntf_t;

// A callee-side reference pops the method number and its arguments, checks
// that nothing is left, calls its object, pushes any result and then the
// method number. A worker-side reference sends the call to the access point.
class ReferenceIntf_t {
 public:
  virtual ~ReferenceIntf_t() = default;
  virtual glo::AutoPtr_t<ReferenceIntf_t> Clone() const = 0;
  virtual void InvokeReturning(Stack_t& stack) = 0;
  virtual void Invoke(Stack_t& stack) = 0;
};

class RemoteReference_t : public ReferenceIntf_t {
 public:
  // The access point is not owned; the holder keeps it alive.
  RemoteReference_t(ReferenceKey_t key, AccessPointIntf_t* accessPoint)
      : m_key(std::move(key)), m_accessPoint(accessPoint) {}
  glo::AutoPtr_t<ReferenceIntf_t> Clone() const override;
  void InvokeReturning(Stack_t& stack) override { Invoke(stack); }
  // Pushes the key and calls; unless one-way, the reply must carry the key
  // back (dio::Exception_t otherwise).
  void Invoke(Stack_t& stack) override;

  const ReferenceKey_t& GetKey() const { return m_key; }

 private:
  ReferenceKey_t m_key;
  AccessPointIntf_t* m_accessPoint;
};

}  // namespace dio
