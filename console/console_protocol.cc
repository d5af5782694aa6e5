// The frames and the fields inside them, encoded and decoded with every
// length checked: the other end of the socket may be any program, so a
// frame that does not parse is refused rather than trusted.
#include "console/console_protocol.h"

#include <charconv>

namespace tarvo {
namespace {

// Writes the most significant byte first, the order GetLength reads: 300 becomes 00 00 01 2C.
void PutLength(std::string& out, uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((n >> shift) & 0xFF));
}

// Reads four bytes without checking the size, so callers make sure that many are there first.
uint32_t GetLength(std::string_view bytes) {
  uint32_t n = 0;
  // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and overwrite the
  // higher bytes already gathered.
  for (int i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[i]);
  return n;
}

// The whole text has to be one decimal int: a missing field, an empty text, "25x" and a value out
// of range all give nullopt.
std::optional<int> Number(const Fields& fields, const std::string& name) {
  const auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  int value = 0;
  const char* end = it->second.data() + it->second.size();
  const auto [ptr, ec] = std::from_chars(it->second.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string Text(const Fields& fields, const std::string& name) {
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

// A range check, so it holds only while kHello is the lowest type, kEnded the highest and the
// values between have no gaps.
bool KnownType(uint8_t type) {
  return type >= static_cast<uint8_t>(FrameType::kHello) &&
         type <= static_cast<uint8_t>(FrameType::kEnded);
}

}  // namespace

std::string EncodeFrame(FrameType type, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 5);
  out.push_back(static_cast<char>(type));
  PutLength(out, static_cast<uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

// Gives at most one frame a call, so a caller repeats it until nullopt. That result means either
// that more bytes are needed or that the stream is broken; broken() tells which.
std::optional<Frame> FrameReader::Next() {
  if (broken_ || buffer_.size() < 5) return std::nullopt;
  const auto type = static_cast<uint8_t>(buffer_[0]);
  const uint32_t length = GetLength(std::string_view(buffer_).substr(1));
  // Judged from the five header bytes alone, so an oversized length is refused before its payload
  // is waited for. The break is final, since a bad header leaves no way to find where the next
  // frame starts.
  if (!KnownType(type) || length > kLongestFrame) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  // Nothing is consumed yet; the same header is read again on the next call.
  if (buffer_.size() < 5 + static_cast<size_t>(length)) return std::nullopt;
  Frame frame{static_cast<FrameType>(type), buffer_.substr(5, length)};
  buffer_.erase(0, 5 + static_cast<size_t>(length));
  return frame;
}

std::string EncodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    for (const std::string* text : {&name, &value}) {
      PutLength(out, static_cast<uint32_t>(text->size()));
      out += *text;
    }
  }
  return out;
}

// Empty input gives an empty map, a repeated name keeps its last value, and one cut-off field
// refuses the whole payload.
std::optional<Fields> DecodeFields(std::string_view bytes) {
  Fields fields;
  // Takes one length and its text off the front of bytes, which is captured by reference so that
  // each call starts where the last ended.
  auto take = [&bytes](std::string& text) {
    if (bytes.size() < 4) return false;
    const uint32_t length = GetLength(bytes);
    bytes.remove_prefix(4);
    // Compared with what is left after the prefix, so no sum with an untested length can overflow.
    if (bytes.size() < length) return false;
    text.assign(bytes.substr(0, length));
    bytes.remove_prefix(length);
    return true;
  };
  while (!bytes.empty()) {
    std::string name;
    std::string value;
    if (!take(name) || !take(value)) return std::nullopt;
    fields[name] = value;
  }
  return fields;
}

std::string EncodeHello(const Hello& hello) {
  return EncodeFields({{"want", hello.want == Want::kAttach ? "attach" : "status"},
                       {"utf8", hello.utf8 ? "1" : "0"},
                       {"rows", std::to_string(hello.rows)},
                       {"cols", std::to_string(hello.cols)}});
}

// Only an unknown or missing "want" or malformed fields refuse the hello; an unreadable size falls
// back to 25 by 80, and "utf8" counts as true only when it is exactly "1".
std::optional<Hello> DecodeHello(std::string_view payload) {
  const std::optional<Fields> fields = DecodeFields(payload);
  if (!fields) return std::nullopt;
  Hello hello;
  const std::string want = Text(*fields, "want");
  if (want == "attach") {
    hello.want = Want::kAttach;
  } else if (want == "status") {
    hello.want = Want::kStatus;
  } else {
    return std::nullopt;
  }
  hello.utf8 = Text(*fields, "utf8") == "1";
  hello.rows = Number(*fields, "rows").value_or(25);
  hello.cols = Number(*fields, "cols").value_or(80);
  return hello;
}

std::string EncodeStatus(const NodeStatus& status) {
  return EncodeFields({{"node", std::to_string(status.node)},
                       {"caller", status.caller},
                       {"left", std::to_string(status.minutesLeft)},
                       {"doing", status.doing},
                       {"charset", status.charset}});
}

// The two numbers are required, while a missing text just comes out empty.
std::optional<NodeStatus> DecodeStatus(std::string_view payload) {
  const std::optional<Fields> fields = DecodeFields(payload);
  if (!fields) return std::nullopt;
  const std::optional<int> node = Number(*fields, "node");
  const std::optional<int> left = Number(*fields, "left");
  if (!node || !left) return std::nullopt;
  return NodeStatus{*node, Text(*fields, "caller"), *left, Text(*fields, "doing"),
                    Text(*fields, "charset")};
}

std::string EncodeSize(int rows, int cols) {
  return EncodeFields({{"rows", std::to_string(rows)}, {"cols", std::to_string(cols)}});
}

std::optional<std::pair<int, int>> DecodeSize(std::string_view payload) {
  const std::optional<Fields> fields = DecodeFields(payload);
  if (!fields) return std::nullopt;
  const std::optional<int> rows = Number(*fields, "rows");
  const std::optional<int> cols = Number(*fields, "cols");
  if (!rows || !cols || *rows <= 0 || *cols <= 0) return std::nullopt;
  return std::pair{*rows, *cols};
}

}  // namespace tarvo
