// The samples are listed in name order, so a seed picks the same file on
// every machine; the damage is drawn from the seed too.
#include "soak/soak_drop_files.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/text.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"

namespace tarvo::soak {
namespace {

namespace fs = std::filesystem;

struct Sample {
  std::string kind;  // the folder: DOOR.SYS, DORINFOx.DEF, ...
  std::string path;
  bool lowerCase = false;  // the writer named it in lower case
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> found;
    for (const auto& kind : fs::directory_iterator(TARVO_SHARED_DIR "/dropfiles")) {
      if (!kind.is_directory()) continue;
      for (const auto& file : fs::directory_iterator(kind.path())) {
        const std::string name = file.path().filename().string();
        const std::string own = name.substr(name.find("__") + 2);
        found.push_back(
            {kind.path().filename().string(), file.path().string(), UpperCase(own) != own});
      }
    }
    std::sort(found.begin(), found.end(),
              [](const Sample& a, const Sample& b) { return a.path < b.path; });
    return found;
  }();
  return samples;
}

// The name the node's folder gives a file of the kind: DORINFOx.DEF is
// node 1's.
std::string NodeFileName(const Sample& sample) {
  std::string name = sample.kind == "DORINFOx.DEF" ? "DORINFO1.DEF" : sample.kind;
  if (sample.lowerCase) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  return name;
}

// A line of text a careless or hostile writer might leave.
std::string OddLine(Random& random) {
  switch (Between(random, 0, 7)) {
    case 0:
      return "";
    case 1:
      return "-1";
    case 2:
      return "99999999999999999999";
    case 3:
      return std::string(static_cast<size_t>(Between(random, 100, 3000)), 'X');
    case 4:
      return "\x1b[2J\x1b]0;title\x07\x9b"
             "31m";
    case 5:
      return std::string(1, '\0') + "NUL";
    case 6:
      return "COM" + std::to_string(Between(random, 0, 9)) + ":";
    default:
      return "  " + std::to_string(Between(random, -70000, 70000)) + "  ";
  }
}

void Damage(Random& random, std::string& bytes) {
  if (bytes.empty()) bytes = "x";
  const auto at = [&] { return static_cast<size_t>(Between(random, 0, int(bytes.size()) - 1)); };
  switch (Between(random, 0, 6)) {
    case 0:  // a byte changed
      bytes[at()] = static_cast<char>(Between(random, 0, 255));
      return;
    case 1:  // cut short
      bytes.resize(at());
      return;
    case 2: {  // a line taken out
      const size_t start = bytes.rfind('\n', at());
      const size_t end = bytes.find('\n', start == std::string::npos ? 0 : start + 1);
      bytes.erase(start == std::string::npos ? 0 : start + 1,
                  end == std::string::npos ? std::string::npos : end - start);
      return;
    }
    case 3: {  // a line put in
      const size_t start = bytes.rfind('\n', at());
      bytes.insert(start == std::string::npos ? 0 : start + 1, OddLine(random) + "\r\n");
      return;
    }
    case 4:  // every CR gone
      std::erase(bytes, '\r');
      return;
    case 5:  // a block of the file twice
      bytes.insert(at(), bytes.substr(at(), static_cast<size_t>(Between(random, 1, 400))));
      return;
    default:  // garbage at the end
      for (int n = Between(random, 1, 600); n > 0; --n) {
        bytes += static_cast<char>(Between(random, 0, 255));
      }
  }
}

}  // namespace

DropFile OwnDoorSys(const std::string& port, int minutesLeft) {
  std::vector<std::string> lines = testing::SampleDoorSysLines();
  lines[0] = port;
  lines[18] = std::to_string(minutesLeft);
  return {"own DOOR.SYS", "DOOR.SYS", testing::CrLfLines(lines)};
}

DropFile DrawDropFile(Random& random) {
  const std::vector<Sample>& samples = Samples();
  const bool own = samples.empty() || Chance(random, 20);
  DropFile drop;
  if (own) {
    drop = OwnDoorSys(Chance(random, 50) ? "COM1:" : "COM2:", Between(random, 5, 300));
  } else {
    const Sample& sample =
        samples[static_cast<size_t>(Between(random, 0, int(samples.size()) - 1))];
    drop = {sample.kind + " sample", NodeFileName(sample), testing::ReadFileBytes(sample.path)};
  }
  if (Chance(random, 35)) {
    for (int n = Between(random, 1, 3); n > 0; --n) Damage(random, drop.bytes);
    drop.label = (own ? "DOOR.SYS" : drop.label.substr(0, drop.label.find(' '))) + " damaged";
  }
  return drop;
}

}  // namespace tarvo::soak
