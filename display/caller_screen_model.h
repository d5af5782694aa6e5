// The caller's screen kept in a terminal emulator (libvterm) fed with the
// door's bytes to the caller, as a PC caller's terminal shows them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "display/vterm_screen.h"
#include "session/caller_screen.h"

namespace tarvo {

// The emulator is fed only when a picture is asked for (chat, the shell,
// the operator's view), which few calls do: a screen costs the send path a
// copy, not the emulator's work on every byte (scrolling a screen of cells
// for every line of a large animation). Until then the bytes are kept, from
// the last clear of the whole screen on once they grow large.
class CallerScreenModel : public CallerScreen {
 public:
  // The most kept before the oldest bytes go: many ordinary screens.
  static constexpr size_t kKeptBytes = 256 * 1024;

  CallerScreenModel();
  ~CallerScreenModel() override;
  void Feed(std::string_view bytes) override;
  CallerPicture Picture() const override;

 private:
  struct Emulator;
  // The kept bytes fed to the emulator; logically const, as the picture
  // is the same either way.
  void CatchUp() const;
  // None while it must start again from what is kept.
  mutable std::unique_ptr<Emulator> emulator_;
  mutable std::string kept_;
};

}  // namespace tarvo
