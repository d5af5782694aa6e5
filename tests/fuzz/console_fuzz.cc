// Feeds arbitrary bytes to both ends of the console socket: the frame reader
// and the decoders of what a peer may send, and the screen model with the
// console stream. Whatever the model is fed, its drawings carry no control
// but its own: no byte below 0x20 except ESC and BEL, no OSC or DCS, no C1
// character, and every ESC starts a CSI sequence. A text made printable
// holds no control byte and stays as it is when made printable again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console_protocol.h"
#include "console/printable_text.h"
#include "console/screen_model.h"

namespace {

void CheckDrawing(std::string_view out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B && (i + 1 >= out.size() || out[i + 1] != '[')) std::abort();
    if (c < 0x20 && c != 0x1B && c != 0x07) std::abort();
    if (c == 0x7F) std::abort();
    if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  tarvo::FrameReader reader;
  reader.Feed(bytes);
  while (const std::optional<tarvo::Frame> frame = reader.Next()) {
    tarvo::DecodeHello(frame->payload);
    tarvo::DecodeStatus(frame->payload);
    tarvo::DecodeSize(frame->payload);
  }

  const std::string printable = tarvo::PrintableText(bytes);
  for (const unsigned char c : printable) {
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  if (tarvo::PrintableText(printable) != printable) std::abort();

  tarvo::ScreenModel model;
  const size_t half = size / 2;
  model.Feed(bytes.substr(0, half));
  CheckDrawing(model.DrawChanges(size % 2 == 0));
  model.Feed(bytes.substr(half));
  CheckDrawing(model.DrawChanges(true));
  CheckDrawing(model.DrawAll(false));
  return 0;
}
