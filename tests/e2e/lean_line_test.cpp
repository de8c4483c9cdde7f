// The lean line against the exact bytes: the same remote call on the sample board of
// `make demo`, made once on the lean line (the default) and once with LINEMODE=EXACT, read by a
// terminal emulator. At every prompt the caller's screen is the same in both, cell for cell and
// colour for colour; the lean call sends far fewer bytes, and a typed key comes back alone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/call_rig.h"
#include "support/board_fixtures.h"
#include "support/scratch_dir.h"

namespace qg {
namespace {

namespace fs = std::filesystem;
using e2e::Process;
using e2e::Terminal;

// The caller's answers, each typed once its prompt is there. Keys of the answers marked
// byKey are typed one at a time, each after the echo of the one before.
struct Step {
  const char* prompt;
  const char* answer;
  bool byKey = false;
};

const Step kDemoCall[] = {
    {"to continue...", "\r"},
    {"Would you like to answer a few questions", "\r"},
    {"Your city and state?", "Springfield, IL", true},
    {"", "\r"},
    {"Your voice phone number?", "555-123-4567\r"},
    {"Your favourite colour", "blue\r"},
    {"Your hobby", "chess\r"},
    {"support the board", "N\r"},
    {"tell the sysop", "thanks\r"},
    {"Your registration will expire on :", "\r"},
};

// Waits until nothing more arrives for a while: the door is waiting for the caller.
void Quiet(Terminal& caller) {
  std::size_t seen = caller.Received().size();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::size_t now = caller.Received().size();
    if (now == seen) return;
    seen = now;
  }
}

struct Call {
  std::vector<std::vector<std::string>> screens;  // the caller's screen at each prompt
  std::vector<std::string> echoes;                // what came back for each key typed alone
  std::string received;
  e2e::Outcome outcome;
  std::string failure;  // a prompt that never came
};

class DemoBoard {
 public:
  DemoBoard() {
    Process demo({QG_BINARY_DIR "/qgset", "demo", dir_.string()});
    ok_ = demo.Wait(30).code == 0;
    // A remote caller on COM1: the sysop's record 1, with colour.
    std::vector<std::string> dat;
    const std::string demoDat = Read("PCB/PCBOARD.DAT");
    for (std::size_t at = 0; at < demoDat.size();) {
      const std::size_t end = demoDat.find("\r\n", at);
      dat.push_back(demoDat.substr(at, end - at));
      at = end == std::string::npos ? demoDat.size() : end + 2;
    }
    dat[51] = "COM1";
    Write("PCB/PCBOARD.DAT", test::PcboardDat(dat));
    test::CallerSys caller;
    caller.userRecordNumber = 1;
    caller.firstName = "SYSOP";
    caller.fullName = "SYSOP";
    caller.timeLimit = 600;
    caller.minutesLeft = 600;
    Write("PCB/PCBOARD.SYS", test::PcboardSys(caller));
  }

  bool ok() const { return ok_; }

  Call Run(const std::string& lineMode) {
    Call call;
    Terminal caller(Terminal::kCallersLine);
    std::vector<std::string> env{"DOSDRIVE_C=" + dir_.string(), "PCBNODE=1",
                                 "PCBDRIVE=C:", "PCBDIR=\\PCB", "COMDEV=" + caller.SlaveName()};
    if (!lineMode.empty()) env.push_back("LINEMODE=" + lineMode);
    Process door(
        {"/bin/sh", "-c",
         "cd '" + (dir_ / "QUIZ").string() + "' && exec faketime -f '@1992-12-02 10:00:00' " +
             QG_BINARY_DIR "/quizgate QUIZGATE.CFG 'C:\\PCB'"},
        -1, env);
    std::size_t at = 0;
    for (const Step& step : kDemoCall) {
      at = caller.WaitPast(step.prompt, at);
      if (at == std::string::npos) {
        call.failure = step.prompt;
        break;
      }
      Quiet(caller);
      call.screens.push_back(caller.Cells());
      if (!step.byKey) {
        caller.Type(step.answer);
        continue;
      }
      for (const char* k = step.answer; *k != '\0'; ++k) {
        const std::size_t before = caller.Received().size();
        caller.Type(std::string(1, *k));
        caller.WaitFor(std::string(1, *k), before, 10);
        Quiet(caller);
        call.echoes.push_back(caller.Received().substr(before));
      }
      at = caller.Received().size();
    }
    call.outcome = door.Wait(60);
    Quiet(caller);
    call.screens.push_back(caller.Cells());
    call.received = caller.Received();
    return call;
  }

 private:
  std::string Read(const std::string& name) const { return scratch_.Read(name); }
  void Write(const std::string& name, const std::string& bytes) const {
    scratch_.Write(name, bytes);
  }

  test::ScratchDir scratch_{"lean"};
  fs::path dir_ = scratch_.path();
  bool ok_ = false;
};

class LeanLine : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("LINEMODE"); }
};

TEST_F(LeanLine, TheDemoCallLooksTheSameInFewerBytes) {
  DemoBoard leanBoard, exactBoard;
  ASSERT_TRUE(leanBoard.ok() && exactBoard.ok());
  const Call lean = leanBoard.Run("");
  const Call exact = exactBoard.Run("EXACT");
  ASSERT_EQ(lean.failure, "") << lean.received;
  ASSERT_EQ(exact.failure, "") << exact.received;
  EXPECT_TRUE(lean.outcome.exited);
  EXPECT_EQ(lean.outcome.code, 20) << "the call goes all the way to the upgrade";
  EXPECT_EQ(exact.outcome.code, 20);

  ASSERT_EQ(lean.screens.size(), exact.screens.size());
  for (std::size_t s = 0; s < lean.screens.size(); ++s) {
    for (std::size_t row = 0; row < lean.screens[s].size(); ++row) {
      EXPECT_EQ(lean.screens[s][row], exact.screens[s][row])
          << "screen " << s << ", row " << row + 1;
    }
  }

  RecordProperty("lean_bytes", static_cast<int>(lean.received.size()));
  RecordProperty("exact_bytes", static_cast<int>(exact.received.size()));
  // At least 35% fewer bytes for the whole call.
  EXPECT_LE(lean.received.size() * 100, exact.received.size() * 65)
      << lean.received.size() << " bytes lean, " << exact.received.size() << " exact";

  // A key typed in the colour already in force comes back as the key alone; the first key of
  // an answer may bring the answer's colour with it.
  ASSERT_EQ(lean.echoes.size(), std::string("Springfield, IL").size());
  for (std::size_t k = 1; k < lean.echoes.size(); ++k) {
    EXPECT_EQ(lean.echoes[k], std::string(1, "Springfield, IL"[k])) << "key " << k;
  }
  for (std::size_t k = 1; k < exact.echoes.size(); ++k) {
    EXPECT_GT(exact.echoes[k].size(), 1u) << "the exact bytes send the colour with each key";
  }
}

}  // namespace
}  // namespace qg
