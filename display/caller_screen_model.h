// The caller's screen kept in a terminal emulator (libvterm) fed with the
// door's bytes to the caller, as a PC caller's terminal shows them.
#pragma once

#include <string_view>

#include "display/vterm_screen.h"
#include "session/caller_screen.h"

namespace tarvo {

class CallerScreenModel : public CallerScreen {
 public:
  CallerScreenModel() = default;
  void Feed(std::string_view bytes) override;
  CallerPicture Picture() const override;

 private:
  VtermScreen screen_{25, 80};
  Cp437Terminal terminal_{screen_};
};

}  // namespace tarvo
