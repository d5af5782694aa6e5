// The columns of the node list are measured in characters, not bytes, so
// that a name with UTF-8 in it does not push the columns after it out of line;
// the texts are made printable first, so every byte counted is one of a
// character shown.
#include "console/node_list.h"

#include <algorithm>
#include <cstdio>

#include "console/printable_text.h"

namespace tarvo {
namespace {

std::string Padded(std::string text, size_t width) {
  size_t shown = 0;
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80 ? 1 : 0;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

}  // namespace

std::string FormatNodeList(std::vector<NodeStatus> nodes) {
  std::sort(nodes.begin(), nodes.end(),
            [](const NodeStatus& a, const NodeStatus& b) { return a.node < b.node; });
  std::string out = "Node  " + Padded("Caller", 25) + "  Left  Chars  Doing\n";
  for (const NodeStatus& n : nodes) {
    char number[32];
    std::snprintf(number, sizeof number, "%4d  ", n.node);
    char left[32];
    std::snprintf(left, sizeof left, "  %4d  ", n.minutesLeft);
    out += number + Padded(PrintableText(n.caller), 25) + left +
           Padded(PrintableText(n.charset), 5) + "  " + PrintableText(n.doing) + "\n";
  }
  return out;
}

}  // namespace tarvo
