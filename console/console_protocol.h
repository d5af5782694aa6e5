// What the door and tarvo-console say to each other on the console's socket:
// frames of a type byte, a 4-byte length (most significant first) and that
// many bytes. Pure: encoding and decoding only, the sockets are elsewhere.
//
// The client opens with a hello saying what it wants (to attach, or the
// node's state for a list). An attached client sends the keys typed and its
// window's size; the door sends bytes for the terminal, and a last frame when
// it ends. A door that will not have this client says why and closes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

enum class FrameType : uint8_t {
  kHello = 1,    // client: Hello
  kKeys = 2,     // client: the bytes typed
  kResize = 3,   // client: fields "rows" and "cols"
  kScreen = 4,   // door: bytes for the operator's terminal
  kRefused = 5,  // door: the reason, as text; the door closes
  kStatus = 6,   // door: NodeStatus
  kEnded = 7,    // door: the door has ended
};

struct Frame {
  FrameType type;
  std::string payload;
};

std::string EncodeFrame(FrameType type, std::string_view payload);

// Takes the bytes as they arrive and gives back whole frames. A frame longer
// than any this protocol sends, or of no known type, breaks the stream.
class FrameReader {
 public:
  static constexpr uint32_t kLongestFrame = 1 << 20;

  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  std::optional<Frame> Next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// Named texts, each carried with its length, so any byte may be in a value.
using Fields = std::map<std::string, std::string>;
std::string EncodeFields(const Fields& fields);
std::optional<Fields> DecodeFields(std::string_view bytes);

enum class Want { kAttach, kStatus };

struct Hello {
  Want want = Want::kAttach;
  bool utf8 = true;  // the client's terminal shows UTF-8
  int rows = 25;
  int cols = 80;
};
std::string EncodeHello(const Hello& hello);
std::optional<Hello> DecodeHello(std::string_view payload);

// What --list shows of one node.
struct NodeStatus {
  int node = 0;
  std::string caller;
  int minutesLeft = 0;
  std::string doing;         // "menu", "viewing screen 3", "voting", "chat" ...
  std::string charset = {};  // the caller's character set: "CP437" or "UTF-8"
};
std::string EncodeStatus(const NodeStatus& status);
std::optional<NodeStatus> DecodeStatus(std::string_view payload);

// A window size from a resize frame's fields.
std::optional<std::pair<int, int>> DecodeSize(std::string_view payload);
std::string EncodeSize(int rows, int cols);

}  // namespace tarvo
