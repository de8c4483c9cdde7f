/*
 * Checks where the file layer's debug text goes as a capture file is opened, written, closed or
 * refused. A list of lines takes the place of the local screen, and a deliberate open failure
 * produces a report that must land in exactly one of the two.
 */
#include "host/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/file_layer.h"
#include "support/scratch_dir.h"
#include "util/clock.h"

namespace qg {
namespace {

class LocalScreenText final : public DebugText {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class CaptureTest : public ::testing::Test {
 protected:
  // A failure the file layer reports on its debug text: a file in a missing directory.
  void ProvokeReport() { files_.dos_open(dir_.File("NO/SUCH.DIR"), kOpenRead); }

  test::ScratchDir dir_;
  ManualClock clock_{{1992, 12, 31, 13, 5, 0, 0}};
  LocalScreenText screen_;
  // Starts out reporting to screen_. capture_ comes after both, so it is destroyed first and can
  // still hand the debug text back to screen_.
  FileLayer files_{clock_, &screen_};
  Capture capture_{files_, &screen_};
};

TEST_F(CaptureTest, WhileOpenTheDebugTextGoesIntoTheCaptureFile) {
  ASSERT_TRUE(capture_.OpenCapture(dir_.File("DEBUG.OUT")));
  EXPECT_TRUE(capture_.isOpen());
  EXPECT_TRUE(files_.debugging());
  capture_.WriteFirstLine(clock_, "14400", "JOHN DOE");
  capture_.Write("what the caller saw");
  ProvokeReport();
  EXPECT_TRUE(screen_.lines.empty());
  capture_.CloseCapture();
  EXPECT_FALSE(capture_.isOpen());
  EXPECT_FALSE(files_.debugging());
  std::string report =
      " DOS error [DIR NOT FOUND] on file [" + dir_.File("NO/SUCH.DIR") + "] during [OPEN]\r\n";
  // WriteFirstLine ends its line, but Write adds nothing, so the report follows "what the caller
  // saw" directly.
  EXPECT_EQ(dir_.Read("DEBUG.OUT"),
            "12-31-92 13:05 (14400) JOHN DOE\r\nwhat the caller saw" + report);

  ProvokeReport();
  EXPECT_EQ(screen_.lines.size(), 1u) << "after closing, reports are on the local screen";
}

TEST_F(CaptureTest, AnExistingCaptureFileIsAppendedTo) {
  dir_.Write("DEBUG.OUT", "earlier call\r\n");
  ASSERT_TRUE(capture_.OpenCapture(dir_.File("DEBUG.OUT")));
  capture_.Write("now");
  capture_.CloseCapture();
  EXPECT_EQ(dir_.Read("DEBUG.OUT"), "earlier call\r\nnow");
}

TEST_F(CaptureTest, ACaptureFileThatCannotBeOpenedSwitchesDebuggingOff) {
  // Switched on beforehand, so the check below proves that the failed open turned it off.
  files_.setDebugging(true);
  EXPECT_FALSE(capture_.OpenCapture(dir_.File("NO/DEBUG.OUT")));
  EXPECT_FALSE(capture_.isOpen());
  EXPECT_FALSE(files_.debugging());
  capture_.Write("dropped");  // nothing to write into
  // Drops whatever the failed open itself reported, so that only the provoked report counts.
  screen_.lines.clear();
  ProvokeReport();
  EXPECT_FALSE(screen_.lines.empty()) << "reports stay on the local screen";
}

}  // namespace
}  // namespace qg
