// The built door with a drop file of each kind, for a caller on the line and
// for one at the operator's keyboard: the door starts from the configuration
// naming the file, the caller reaches the menu, the operator gives five
// minutes more, the caller quits, and the files are written back as the kind
// says (or left as they were).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness.h"
#include "support/dropfile_fixture.h"
#include "support/pcboard_samples.h"

namespace tarvo::testing {
namespace {

// From 10:00 at ten times the rate: the door's pauses pass quickly and a
// whole run stays inside the first minute.
constexpr const char* kFastClock = "@2026-01-05 10:00:00 x10";
// The operator's Up key, as an xterm sends it: five minutes more.
constexpr std::string_view kOperatorUp = "\x1b[A";
constexpr int kMinutesGiven = 5;

struct NodeFile {
  std::string name;  // in the node's folder
  std::string bytes;
};

// The drop files of one run and what the door must leave of them.
struct KindRun {
  std::vector<NodeFile> files;          // written before the run
  std::string named;                    // the one the configuration names
  std::vector<std::string> moreConfig;  // configuration lines after the fourth
  std::vector<NodeFile> writtenBack;    // bytes after the run; every other file untouched
  std::string status;                   // how the operator's status bar begins
  int minutesLeft;                      // at the menu, before the operator's five
};

using LineChanges = std::vector<std::pair<size_t, std::string>>;

// How the operator's status bar begins: the node, the speed (or LOCAL) and
// the caller's name.
std::string Status(bool local, int node, const std::string& speed, const std::string& name) {
  return std::to_string(node) + " (" + (local ? std::string("LOCAL") : speed) + ") " + name;
}

// The lines with CR LF, each change putting a text in place of a line (from 1).
std::string Lines(std::vector<std::string> lines, const LineChanges& changes) {
  for (const auto& [line, text] : changes) lines.at(line - 1) = text;
  return CrLfLines(lines);
}

// The sample PCBOARD.SYS on COM1 at 14400, or local, logged on at 9:30;
// 45 minutes left, 12 used.
std::string PcboardSys(bool local) {
  std::string r = SamplePcboardSys();
  SetText(r, 18, local ? "LOCAL" : "14400");
  SetLe(r, 52, 9 * 60 + 30, 2);
  SetText(r, 56, "09:30");
  SetText(r, 125, "1");
  return r;
}

// As the door leaves it at 10:00: the operator's five minutes more, and the
// 30 minutes used since the log-on.
std::string PcboardSysAfter(bool local) {
  std::string r = PcboardSys(local);
  SetLe(r, 109, 45 + kMinutesGiven, 2);
  SetLe(r, 54, 30, 2);
  return r;
}

// PCBOARD.DAT beside PCBOARD.SYS names the user file, with the caller's
// record as record 3.
std::vector<NodeFile> PcboardNodeFiles(const std::string& node, bool local) {
  return {{"PCBOARD.SYS", PcboardSys(local)},
          {"PCBOARD.DAT", PcboardDat(node + "/USERS")},
          {"USERS", PatternBytes(800, 4) + SampleUserRecord() + PatternBytes(400, 5)}};
}

KindRun PcboardSysRun(const std::string& node, bool local) {
  return {PcboardNodeFiles(node, local),
          "PCBOARD.SYS",
          {},
          {{"PCBOARD.SYS", PcboardSysAfter(local)}},
          Status(local, 3, "14400E", "JOHN Q PUBLIC"),
          45};
}

// USERS.SYS marks the record updated, stamps the time of the call and books
// the operator's minutes on the 33 used today.
KindRun UsersSysRun(const std::string& node, bool local) {
  std::vector<NodeFile> files = PcboardNodeFiles(node, local);
  files.push_back({"USERS.SYS", SampleUsersSys()});
  std::string after = SampleUsersSys();
  SetLe(after, 39, 1, 1);
  SetText(after, 134, "10:00 ");
  SetLe(after, 220, 33 - kMinutesGiven, 2);
  return {files,
          "USERS.SYS",
          {},
          {{"PCBOARD.SYS", PcboardSysAfter(local)}, {"USERS.SYS", after}},
          Status(local, 3, "14400E", "JOHN Q PUBLIC"),
          45};
}

LineChanges DoorSysPort(bool local) {
  return {{1, local ? "COM0:" : "COM1:"}, {2, local ? "0" : "19200"}};
}

KindRun DoorSysRun(const std::string&, bool local) {
  LineChanges after = DoorSysPort(local);
  after.push_back({18, "7860"});  // the seconds follow the minutes
  after.push_back({19, "131"});
  return {{{"DOOR.SYS", Lines(SampleDoorSysLines(), DoorSysPort(local))}},
          "DOOR.SYS",
          {},
          {{"DOOR.SYS", Lines(SampleDoorSysLines(), after)}},
          Status(local, 3, "19200E", "RICK GREER"),
          126};
}

// On COM1 at 9600 (code 3), or local (code 5); logged on at 9:45.
const std::vector<std::string> kCallinfoLines = {"JOHN SMITH", "3",        "SPRINGFIELD, IL",
                                                 "30",         "45",       "COLOR",
                                                 "SECRET",     "17",       "12",
                                                 "NOPE",       "09:45",    "1,2,3",
                                                 "2",          "1024",     "100",
                                                 "5",          "555-1234", "12/31/93 10:15",
                                                 "Y",          "Z",        "01/02/94",
                                                 "42",         "24",       "X",
                                                 "7",          "9",        "Y",
                                                 "REMOTE",     "COM1",     "01/01/60",
                                                 "19200",      "E",        "V.42BIS/MNP",
                                                 "N",          "3",        "L36"};

// Minutes left in line 5, the minutes used since the log-on in line 9.
KindRun CallinfoBbsRun(const std::string&, bool local) {
  const LineChanges speed = {{2, local ? "5" : "3"}};
  return {{{"CALLINFO.BBS", Lines(kCallinfoLines, speed)}},
          "CALLINFO.BBS",
          {},
          {{"CALLINFO.BBS", Lines(kCallinfoLines, {speed[0], {5, "50"}, {9, "15"}})}},
          Status(local, 3, "9600E", "JOHN SMITH"),
          45};
}

// 1830 seconds left.
KindRun ChainTxtRun(const std::string&, bool local) {
  const std::vector<std::string> lines = {
      "31",       "ALIAS",      "REAL NAME",  "",     "19", "M",   "100.00", "12/18/90",
      "80",       "23",         "90",         "0",    "0",  "1",   "1",      "1830",
      "C:\\GF\\", "C:\\DATA\\", "910113.LOG", "2400", "1",  "BBS", "Sysop",  "81497",
      "440",      "5",          "6",          "7",    "8"};
  return {{{"CHAIN.TXT", Lines(lines, {{20, local ? "KB" : "2400"}})}},
          "CHAIN.TXT",
          {},
          {},
          Status(local, 1, "2400", "REAL NAME"),
          30};
}

const std::vector<std::string> kDorinfoLines = {"Planet Zod",       "Brian", "Schulteis", "COM1",
                                                "38400 BAUD,N,8,1", "0",     "Jason",     "Kessler",
                                                "Port Orchard, WA", "1",     "20",        "35"};

LineChanges DorinfoPort(bool local) {
  if (!local) return {};
  return {{4, "COM0"}, {5, "0 BAUD,N,8,1"}};
}

// The minutes left go back with a sign position, into the file the host
// wrote in lower case; the level the door left alone stays as written.
KindRun DorinfoDefRun(const std::string&, bool local) {
  LineChanges after = DorinfoPort(local);
  after.insert(after.end(), {{12, " 40"}});
  return {{{"dorinfo1.def", Lines(kDorinfoLines, DorinfoPort(local))}},
          "DORINFO1.DEF",
          {},
          {{"dorinfo1.def", Lines(kDorinfoLines, after)}},
          Status(local, 1, "38400", "Jason Kessler"),
          35};
}

// On COM1 at 14400, or local (speed 0, port 0).
const std::vector<std::string> kSfdoorsLines = {
    "12",  "JOHN SMITH", "SECRET", "JOHN", "14400", "1",   "45",       "3",
    "L9",  "TRUE",       "30",     "7",    "9",     "60",  "37980",    "16",
    "L17", "L18",        "L19",    "L20",  "TRUE",  "L22", "L23",      "3",
    "25",  "2",          "0",      "100",  "200",   "300", "555-1234", "SPRINGFIELD, IL"};

KindRun SfdoorsDatRun(const std::string&, bool local) {
  const LineChanges port = local ? LineChanges{{5, "0"}, {6, "0"}} : LineChanges{};
  LineChanges after = port;
  after.push_back({7, "50"});
  return {{{"SFDOORS.DAT", Lines(kSfdoorsLines, port)}},
          "SFDOORS.DAT",
          {},
          {{"SFDOORS.DAT", Lines(kSfdoorsLines, after)}},
          Status(local, 3, "14400E", "JOHN SMITH"),
          45};
}

// Remote at 14400; the DOOR.SYS beside it names COM1 either way, so the
// speed line alone makes a run local.
const std::vector<std::string> kUserinfoLines = {
    "Ann Other", "14400",   "8N1",    "GR",      "Y",       "09:40:00",
    "x",         "37",      "line 9", "line 10", "line 11", "line 12",
    "line 13",   "line 14", "annie",  "line 16", "line 17", "line 18"};

// USERINFO.DAT's name, minutes, alias, error correction, ANSI text and log-on
// time go back in the DOOR.SYS; USERINFO.DAT itself stays as it was.
KindRun UserinfoDatRun(const std::string&, bool local) {
  const LineChanges speed = local ? LineChanges{{2, "LOCAL"}} : LineChanges{};
  LineChanges after = DoorSysPort(false);
  after.insert(after.end(), {{10, "Ann Other"},
                             {18, "2520"},
                             {19, "42"},
                             {36, "annie"},
                             {38, "Y"},
                             {39, "GR"},
                             {44, "09:40"}});
  return {{{"DOOR.SYS", Lines(SampleDoorSysLines(), DoorSysPort(false))},
           {"USERINFO.DAT", Lines(kUserinfoLines, speed)}},
          "USERINFO.DAT",
          {},
          {{"DOOR.SYS", Lines(SampleDoorSysLines(), after)}},
          Status(local, 3, "14400E", "Ann Other"),
          37};
}

// Port 1 and node 4 come from the configuration; 45 minutes of the 60
// allowed, less the ten since the log-on at 9:50.
KindRun GtuserBbsRun(const std::string&, bool local) {
  const std::string speeds = local ? "LOCAL" : "19200,2400";
  return {{{"GTUSER.BBS", "A John Smith x " + speeds + " ANSI 01/01/95 60 45 x 09:50\r\n"}},
          "GTUSER.BBS",
          {"1", "4"},
          {},
          Status(local, 4, "2400", "John Smith"),
          35};
}

// As a Linux host writes it: the name in lower case (the configuration says
// DOOR32.SYS), LF line ends. Comm type 1 is a serial line (the one DOOR_COM1
// names), 0 a local caller.
KindRun Door32SysRun(const std::string&, bool local) {
  std::string lines;
  for (std::string_view line : {local ? "0" : "1", local ? "0" : "5", "38400", "Mystic 1.12 A48",
                                "7", "Mason Green", "mag", "10", "44", "1", "2"}) {
    lines += std::string(line) + "\n";
  }
  return {
      {{"door32.sys", lines}}, "DOOR32.SYS", {}, {}, Status(local, 2, "38400", "Mason Green"), 44};
}

struct KindCase {
  const char* name;
  std::function<KindRun(const std::string& node, bool local)> make;
};

void PrintTo(const KindCase& kind, std::ostream* os) { *os << kind.name; }

const KindCase kKinds[] = {
    {"PcboardSys", PcboardSysRun},   {"UsersSys", UsersSysRun},       {"DoorSys", DoorSysRun},
    {"CallinfoBbs", CallinfoBbsRun}, {"ChainTxt", ChainTxtRun},       {"DorinfoDef", DorinfoDefRun},
    {"SfdoorsDat", SfdoorsDatRun},   {"UserinfoDat", UserinfoDatRun}, {"GtuserBbs", GtuserBbsRun},
    {"Door32Sys", Door32SysRun},
};

// The file as it stands on disk: a writer replaces it, an untouched one keeps
// its inode and its time.
struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
};

FileStamp Stamp(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mtim};
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

std::set<std::string> FolderNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The caller's side: the line for a remote caller, the console for a local one.
class CallerSide {
 public:
  CallerSide(DoorProcess& door, bool local) : door_(door), local_(local) {}
  void Types(std::string_view keys) {
    if (local_) {
      door_.OperatorTypes(keys);
    } else {
      door_.CallerTypes(keys);
    }
  }
  bool Sees(std::string_view text) {
    return local_ ? door_.WaitForConsole(text) : door_.WaitForCaller(text);
  }

 private:
  DoorProcess& door_;
  bool local_;
};

// Minutes left on the operator's status bar, right-aligned in three columns.
bool StatusShowsMinutesLeft(DoorProcess& door, int minutes) {
  std::string text = std::to_string(minutes);
  text.insert(0, 3 - text.size(), ' ');
  return door.WaitFor([&] { return door.console().Text(25, 71, 3) == text; },
                      "the status bar to show " + std::to_string(minutes) + " minutes left");
}

using KindParam = std::tuple<KindCase, bool>;

class DropFileKinds : public ::testing::TestWithParam<KindParam> {};

TEST_P(DropFileKinds, CallerReachesTheMenuQuitsAndTheFileGoesBack) {
  const auto& [kind, local] = GetParam();
  BallotDir dir;
  std::filesystem::remove(dir.File("DOOR.SYS"));  // only the node's drop files count
  const std::string node = dir.File("node1");
  const KindRun run = kind.make(node, local);
  std::map<std::string, FileStamp> before;
  for (const NodeFile& file : run.files) {
    WriteFile(node, file.name, file.bytes);
    before[file.name] = Stamp(node + "/" + file.name);
  }
  std::vector<std::string> config = {node + "/" + run.named, "The Test BBS", "Test", "Sysop"};
  config.insert(config.end(), run.moreConfig.begin(), run.moreConfig.end());
  dir.Write("tarvo.cfg", CrLfLines(config));

  DoorRun doorRun = dir.Run();
  doorRun.fakeTime = kFastClock;
  DoorProcess door(doorRun);
  CallerSide caller(door, local);
  ASSERT_TRUE(caller.Sees("Press <ENTER> to Continue"));
  caller.Types("\r");
  ASSERT_TRUE(caller.Sees("How it works"));
  caller.Types("\r");
  ASSERT_TRUE(caller.Sees("Enter your selection"));
  // The console's screen arrives apart from the caller's: its bar is waited for.
  EXPECT_TRUE(door.WaitFor(
      [&] { return door.console().RowText(24).substr(0, run.status.size()) == run.status; },
      "the status bar to begin " + run.status));
  ASSERT_TRUE(StatusShowsMinutesLeft(door, run.minutesLeft));
  door.OperatorTypes(kOperatorUp);
  ASSERT_TRUE(StatusShowsMinutesLeft(door, run.minutesLeft + kMinutesGiven));
  caller.Types("q\r");
  ASSERT_TRUE(caller.Sees("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  if (local) {
    EXPECT_EQ(door.callerBytes(), "") << "a local run leaves the line alone";
  }

  std::set<std::string> names;
  for (const NodeFile& file : run.files) names.insert(file.name);
  EXPECT_EQ(FolderNames(node), names);
  for (const NodeFile& file : run.files) {
    const std::string path = node + "/" + file.name;
    const auto written = std::find_if(run.writtenBack.begin(), run.writtenBack.end(),
                                      [&](const NodeFile& w) { return w.name == file.name; });
    if (written == run.writtenBack.end()) {
      EXPECT_EQ(ReadFileBytes(path), file.bytes) << file.name << " changed";
      EXPECT_TRUE(SameStamp(Stamp(path), before[file.name])) << file.name << " was rewritten";
    } else {
      EXPECT_EQ(ReadFileBytes(path), written->bytes) << file.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, DropFileKinds,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<KindParam>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Local" : "Remote");
                         });

}  // namespace
}  // namespace tarvo::testing
