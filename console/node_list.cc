// The columns of the node list are measured in characters, not bytes, so
// that a name with UTF-8 in it does not push the columns after it out of line.
#include "console/node_list.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {
namespace {

// The length of the well-formed UTF-8 character at text's start, or 0.
size_t Utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  uint32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = c << 6 | (next & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  const bool bad = overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c <= 0x9F;
  return bad ? 0 : length;
}

std::string Padded(std::string text, size_t width) {
  size_t shown = 0;
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80 ? 1 : 0;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      text.remove_prefix(1);
    } else if (const size_t length = c >= 0x80 ? Utf8Length(text) : 0; length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      out.push_back('?');
      text.remove_prefix(1);
    }
  }
  return out;
}

std::string FormatNodeList(std::vector<NodeStatus> nodes) {
  std::sort(nodes.begin(), nodes.end(),
            [](const NodeStatus& a, const NodeStatus& b) { return a.node < b.node; });
  std::string out = "Node  " + Padded("Caller", 25) + "  Left  Doing\n";
  for (const NodeStatus& n : nodes) {
    char number[32];
    std::snprintf(number, sizeof number, "%4d  ", n.node);
    char left[32];
    std::snprintf(left, sizeof left, "  %4d  ", n.minutesLeft);
    out += number + Padded(PrintableText(n.caller), 25) + left + PrintableText(n.doing) + "\n";
  }
  return out;
}

}  // namespace tarvo
