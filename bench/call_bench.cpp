// Whole calls of the real quizgate program on a board written by the benchmark, the caller on a
// pseudo-terminal played from a script of prompts and answers:
//
// - Start-up: process start to the first byte on the caller's line, and to the title screen's
//   "Version 3.12", beside `cat` of a small file to the same kind of pseudo-terminal.
// - Memory: the door's peak resident memory over a whole call beside that of `cat`.
// - Twenty and a hundred calls at once (each on its own board) beside one, both under faketime
//   so that the door's waits run ten times faster.
//
// QG_BENCH_TRANSCRIPT=1 prints what the caller of the first call received (to check the script
// still fits the door's screens).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

namespace qg::bench {
namespace {

constexpr std::string_view kTitleMarker = "Version 3.12";

// The 548-byte question record at its documented offsets (texts with a leading length byte).
std::string QuestionRecord(std::string_view question, std::string_view type, std::string_view min,
                           std::string_view max) {
  std::string r(548, '\0');
  auto put = [&](std::size_t offset, std::size_t width, std::string_view text) {
    const std::size_t n = std::min(width, text.size());
    r[offset] = static_cast<char>(n);
    r.replace(offset + 1, n, text.substr(0, n));
  };
  put(0, 78, "~");   // no display file
  put(79, 78, "~");  // no comment
  put(158, 78, question);
  put(237, 2, min);
  put(240, 2, max);
  put(243, 2, type);
  put(317, 1, "N");
  for (auto [offset, width] : std::vector<std::pair<std::size_t, std::size_t>>{
           {319, 4}, {324, 4}, {329, 5}, {335, 5}, {341, 4}, {346, 4}})
    put(offset, width, "~");
  put(351, 1, "N");
  put(367, 1, "N");
  put(369, 1, "Y");
  put(371, 1, "Y");
  put(377, 40, "~");
  return r;
}

// One caller's board: the door's configuration (title screen, intro question, one question
// set, the confirmation, an upgrade to level 20 and an upgrade log), a newcomer at level 10.
class CallBoard {
 public:
  explicit CallBoard(bool ownDriver) {
    board.users[1].securityLevel = 10;
    board.Write();
    const std::vector<std::string> config = {ownDriver ? "I" : " ",
                                             "Bench Board",
                                             " ",
                                             "2",
                                             " ",
                                             " ",
                                             " ",
                                             "UPGRADE.LOG",
                                             "FIRST.DTA",
                                             "20",
                                             "Go on?",
                                             "Y",
                                             "Y",
                                             "Registered already.",
                                             "N",
                                             "Y",
                                             "Y",
                                             "N",
                                             "20",
                                             "~",
                                             "~",
                                             "~",
                                             "~",
                                             "~"};
    std::string text;
    for (const std::string& line : config) text += line + "\r\n";
    board.dir.Write("QUIZ.CFG", text);
    // No conferences: a count of 0 and no flag bytes after the records.
    board.dir.Write("FIRST.DTA",
                    std::string(2, '\0') + QuestionRecord("YOUR NAME?", "B", "1", "20"));
  }

  ProcessPlan Call(const std::string& door, bool sped) const {
    ProcessPlan s;
    s.argv = {door, "QUIZ.CFG", "C:\\PCB"};
    if (sped) s.argv.insert(s.argv.begin(), {"faketime", "-f", "+0 x10"});
    s.env = board.Env();
    s.workDir = board.dir.path();
    s.marker = std::string(kTitleMarker);
    s.deadline = 20;
    s.script = {{"to continue...", "\r"},
                {"Go on?", "Y\r"},
                {"YOUR NAME?", "Bench Caller\r"},
                {"Enter", "\r"},
                {"Enter", "\r"}};
    return s;
  }

  BenchBoard board;
};

ProcessPlan CatOf(const CallBoard& b, const std::string& name) {
  ProcessPlan s;
  s.argv = {"cat", name};
  s.workDir = b.board.dir.path();
  s.lineIsStdout = true;
  return s;
}

void PrintTranscript(const ProcessResult& r) {
  if (::getenv("QG_BENCH_TRANSCRIPT") == nullptr) return;
  std::fprintf(stderr, "---- exit status %d, %zu bytes to the caller ----\n%s\n----\n",
               WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1, r.lineBytes, r.lineText.c_str());
}

// Exit code 20: the caller was upgraded, so the call went all the way through.
bool Completed(const ProcessResult& r) {
  return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 20;
}

void StartUp(benchmark::State& state) {
  const CallBoard board(false);
  board.board.dir.Write("SMALL.TXT", "Welcome to the board.\r\n");
  std::vector<double> door, title, cat;
  int failures = 0;
  for (auto _ : state) {
    const ProcessResult c = RunOne(CatOf(board, "SMALL.TXT"));
    const ProcessResult d = RunOne(board.Call(Beside("quizgate"), false));
    PrintTranscript(d);
    cat.push_back(c.firstByte);
    door.push_back(d.firstByte);
    title.push_back(d.markerSeen);
    state.SetIterationTime(d.firstByte);
    if (d.markerSeen < 0) ++failures;
  }
  state.counters["door_first_byte_ms"] = Median(door) * 1e3;
  state.counters["door_title_ms"] = Median(title) * 1e3;
  state.counters["cat_first_byte_ms"] = Median(cat) * 1e3;
  state.counters["ratio_first_byte"] = Median(door) / Median(cat);
  state.counters["ratio_title"] = Median(title) / Median(cat);
  state.counters["failures"] = failures;
}

void Memory(benchmark::State& state) {
  const CallBoard board(state.range(0) != 0);
  board.board.dir.Write("SMALL.TXT", "Welcome to the board.\r\n");
  long doorKb = 0, catKb = 0;
  int failures = 0;
  for (auto _ : state) {
    const ProcessResult c = RunOne(CatOf(board, "SMALL.TXT"));
    const ProcessResult d = RunOne(board.Call(Beside("quizgate"), false));
    state.SetIterationTime(d.wall);
    doorKb = std::max(doorKb, d.maxRssKb);
    catKb = std::max(catKb, c.maxRssKb);
    if (!Completed(d)) ++failures;
  }
  state.counters["door_peak_rss_kb"] = static_cast<double>(doorKb);
  state.counters["cat_peak_rss_kb"] = static_cast<double>(catKb);
  state.counters["ratio"] = static_cast<double>(doorKb) / static_cast<double>(catKb);
  state.counters["failures"] = failures;
}

void Concurrent(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<CallBoard>> boards;
  for (std::size_t i = 0; i < n; ++i) boards.push_back(std::make_unique<CallBoard>(false));
  std::vector<double> one, all;
  int failures = 0;
  for (auto _ : state) {
    const ProcessResult single = RunOne(boards[0]->Call(Beside("quizgate"), true));
    std::vector<ProcessPlan> plans;
    for (const auto& b : boards) plans.push_back(b->Call(Beside("quizgate"), true));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ProcessResult> results = RunTogether(plans);
    const Seconds together = Since(start, std::chrono::steady_clock::now());
    one.push_back(single.wall);
    all.push_back(together);
    state.SetIterationTime(together);
    if (!Completed(single)) ++failures;
    for (const ProcessResult& r : results)
      if (!Completed(r)) ++failures;
  }
  state.counters["one_call_ms"] = Median(one) * 1e3;
  state.counters["all_calls_ms"] = Median(all) * 1e3;
  state.counters["ratio"] = Median(all) / Median(one);
  state.counters["failures"] = failures;
}

BENCHMARK(StartUp)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory)
    ->ArgName("own_driver")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Concurrent)
    ->ArgName("calls")
    ->Arg(20)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qg::bench

BENCHMARK_MAIN();
