// The terminal layer as a caller meets it, each figure from whole processes on pseudo-terminals:
//
// - Output: a 1 MB display file shown by a door process (start-up, ShowFile, close-down) to a
//   caller whose line is drained, beside `cat` of the same file to an identical
//   pseudo-terminal; plain text and ANSI art full of @X codes and $ and @ signs, with the local
//   screen headless and drawn (on a second pseudo-terminal, also drained).
// - Idle: a door process waiting at a prompt for 10 seconds with nothing arriving; its CPU
//   time (user + system) over those 10 seconds.
//
// The door process is display_door beside this program, with --show-file or --prompt: it runs
// the door layer (DoorLayer) on a board written by the benchmark, and is linked as quizgate is.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_support.h"
#include "util/clock.h"

namespace qg::bench {
namespace {

constexpr std::size_t kFileSize = 1 << 20;
constexpr Seconds kIdleSeconds = 10;
// The prompt display_door shows before it waits.
constexpr std::string_view kPrompt = "Your answer? ";

// ---- the files shown ----

std::string PlainText() {
  const std::string line =
      "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.";
  std::string text;
  while (text.size() < kFileSize) text += line + "\r\n";
  return text;
}

// ANSI art as sysops draw it: colour codes on almost every few characters, PC block and frame
// characters, prices and addresses with $ and @ that are no macros, escape sequences.
std::string AnsiArt() {
  const std::vector<std::string> pieces = {
      "@X1F\xDB\xDB\xB2\xB1\xB0",   "@X0E $5.00 a month ", "@X4Fuser@host.com ",
      "\x1B[1;33m\xC9\xCD\xCD\xBB", "@X07 @ $ @@ $$ ",     "@X2A\xB0\xB1\xB2\xDB",
      "@X70 10$ or 20$ ",           "\x1B[0m\xBA @X8C@ ",  "@X3B$PRICE ",
  };
  std::string text, line;
  std::size_t i = 0;
  while (text.size() < kFileSize) {
    const std::string& p = pieces[i++ % pieces.size()];
    if (line.size() + p.size() > 78) {
      text += line + "\r\n";
      line.clear();
    }
    line += p;
  }
  return text;
}

// ---- the benchmarks ----

struct Board {
  Board() {
    // A page length of 5 or less would switch page pauses off, but the page counter then
    // stops every display after 1000 lines; the caller answers "NS" at the first "More:"
    // instead, as a caller reading a long file does.
    board.users[1].pageLength = 23;
    board.Write();
    board.dir.Write("PLAIN.TXT", PlainText());
    board.dir.Write("ART.TXT", AnsiArt());
    // Line 1 of the door's configuration chooses the serial driver.
    board.dir.Write("BIOS.CFG", " \r\n");
    board.dir.Write("OWN.CFG", "I\r\n");
  }
  BenchBoard board;
};

ProcessPlan DoorShowing(const Board& b, const std::string& config, const std::string& name,
                        bool drawn) {
  ProcessPlan s;
  s.argv = {Beside("display_door"), "--show-file", config, name, drawn ? "drawn" : "headless"};
  s.env = b.board.Env();
  s.workDir = b.board.dir.path();
  s.drawnScreen = drawn;
  s.script = {{"More:", "NS\r"}};
  return s;
}

ProcessPlan CatOf(const Board& b, const std::string& name) {
  ProcessPlan s;
  s.argv = {"cat", name};
  s.workDir = b.board.dir.path();
  s.lineIsStdout = true;
  return s;
}

// Door and cat one after the other in each round, so that both meet the machine in the same
// state; the reported time is the door's.
// Arguments: ANSI art (else plain text), the local screen drawn (else headless), the door's own
// serial driver (else the BIOS one).
void ShowDisplayFile(benchmark::State& state) {
  const std::string name = state.range(0) ? "ART.TXT" : "PLAIN.TXT";
  const bool drawn = state.range(1) != 0;
  const std::string config = state.range(2) ? "OWN.CFG" : "BIOS.CFG";
  std::vector<double> door, cat, doorCpu, catCpu, doorUser, doorSystem;
  std::size_t doorBytes = 0, catBytes = 0, screenBytes = 0;
  int failures = 0;
  const Board board;
  // The floor: `cat` of the very bytes the door puts on the line, which the kernel carries at
  // the same cost per byte whoever writes them.
  ProcessPlan whole = DoorShowing(board, config, name, drawn);
  whole.keepLine = true;
  board.board.dir.Write("WIRE.BIN", RunOne(whole).lineText);
  std::vector<double> wire;
  for (auto _ : state) {
    const ProcessResult c = RunOne(CatOf(board, name));
    const ProcessResult d = RunOne(DoorShowing(board, config, name, drawn));
    const ProcessResult w = RunOne(CatOf(board, "WIRE.BIN"));
    cat.push_back(c.wall);
    door.push_back(d.wall);
    wire.push_back(w.wall);
    catCpu.push_back(c.userCpu + c.systemCpu);
    doorCpu.push_back(d.userCpu + d.systemCpu);
    doorUser.push_back(d.userCpu);
    doorSystem.push_back(d.systemCpu);
    state.SetIterationTime(d.wall);
    catBytes = c.lineBytes;
    doorBytes = d.lineBytes;
    screenBytes = d.screenBytes;
    // A door that ended badly or did not show the whole file.
    if (!WIFEXITED(d.status) || WEXITSTATUS(d.status) != 0 || d.lineBytes < kFileSize) ++failures;
  }
  state.counters["door_ms"] = Median(door) * 1e3;
  state.counters["cat_ms"] = Median(cat) * 1e3;
  state.counters["ratio"] = Median(door) / Median(cat);
  state.counters["wire_cat_ms"] = Median(wire) * 1e3;
  state.counters["floor_ratio"] = Median(wire) / Median(cat);
  state.counters["door_over_floor"] = Median(door) / Median(wire);
  // The best round of each: on a machine that other work shares, the time a process takes when
  // nothing gets in its way varies less from run to run than the median does.
  const double doorBest = *std::min_element(door.begin(), door.end());
  const double catBest = *std::min_element(cat.begin(), cat.end());
  state.counters["door_best_ms"] = doorBest * 1e3;
  state.counters["cat_best_ms"] = catBest * 1e3;
  state.counters["ratio_best"] = doorBest / catBest;
  state.counters["door_cpu_ms"] = Median(doorCpu) * 1e3;
  state.counters["cat_cpu_ms"] = Median(catCpu) * 1e3;
  // Where the door's time goes: its own work, or the kernel's (system calls, the line).
  state.counters["door_user_ms"] = Median(doorUser) * 1e3;
  state.counters["door_sys_ms"] = Median(doorSystem) * 1e3;
  state.counters["door_MB"] = static_cast<double>(doorBytes) / 1e6;
  state.counters["cat_MB"] = static_cast<double>(catBytes) / 1e6;
  state.counters["screen_MB"] = static_cast<double>(screenBytes) / 1e6;
  state.counters["failures"] = failures;
}

void IdleAtPrompt(benchmark::State& state, bool drawn) {
  const Board board;
  ProcessPlan s;
  s.argv = {Beside("display_door"), "--prompt", drawn ? "drawn" : "headless"};
  s.env = board.board.Env();
  s.workDir = board.board.dir.path();
  s.drawnScreen = drawn;
  s.marker = std::string(kPrompt);
  s.hangUpAfterMarker = kIdleSeconds;
  for (auto _ : state) {
    const ProcessResult r = RunOne(s);
    const Seconds idle = r.cpuAtHangUp - r.cpuAtMarker;
    const Seconds waited = kIdleSeconds;
    state.SetIterationTime(r.wall);
    state.counters["idle_cpu_ms"] = idle * 1e3;
    state.counters["idle_pct"] = r.markerSeen < 0 ? -1 : 100 * idle / waited;
    state.counters["whole_user_ms"] = r.userCpu * 1e3;
    state.counters["whole_sys_ms"] = r.systemCpu * 1e3;
  }
}

BENCHMARK(ShowDisplayFile)
    ->ArgNames({"art", "drawn", "own_driver"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleAtPrompt, headless, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleAtPrompt, drawn, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qg::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
