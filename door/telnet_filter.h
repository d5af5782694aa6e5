// The telnet stream on a socket line. What the caller's client sends carries
// the commands its host negotiated (IAC sequences and subnegotiations); the
// door negotiates nothing itself and only takes the data out: IAC IAC is byte
// 255, CR NUL and CR LF are one CR (the Enter key). A command or a CR pair
// split across reads is recognised whole. On output byte 255 is doubled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

class TelnetFilter {
 public:
  // Appends the data bytes of received to out.
  void Receive(std::string_view received, std::string& out);

  // Appends bytes to out with every 255 doubled.
  static void EscapeOutput(std::string_view bytes, std::string& out);

 private:
  enum class State : uint8_t {
    kData,
    kCommand,     // after IAC
    kOption,      // after IAC WILL/WONT/DO/DONT: one option byte follows
    kSub,         // inside IAC SB ... IAC SE
    kSubCommand,  // IAC inside a subnegotiation
  };

  void Take(unsigned char b, std::string& out);
  void TakeData(unsigned char b, std::string& out);
  void TakeCommand(unsigned char b, std::string& out);

  State state_ = State::kData;
  bool afterCr_ = false;  // the last data byte was CR: a NUL or LF now belongs to it
};

}  // namespace tarvo
