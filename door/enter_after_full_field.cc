#include "door/enter_after_full_field.h"

#include "display/timing.h"

namespace tarvo {
namespace {

// Seconds of the door's clock (whole seconds, so one to two real ones) in
// which an Enter that was not yet waiting still goes with the field.
constexpr int32_t kGraceSeconds = 2;

}  // namespace

void NoteFullField(Session& s, int32_t now, bool local) {
  s.fullField = {.pending = true, .local = local, .quiet = false, .endedAt = now};
}

bool EnterOfFullField(Session& s, int32_t now, std::string_view key, bool local) {
  FullFieldEnd& f = s.fullField;
  if (!f.pending || f.local != local) return false;
  const bool inGrace = SecondsSince(f.endedAt, now) < kGraceSeconds;
  if (key.empty()) {
    f.quiet = true;
    f.pending = inGrace;
    return false;
  }
  f.pending = false;
  return key == "\r" && (!f.quiet || inGrace);
}

}  // namespace tarvo
