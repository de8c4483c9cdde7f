/*
 * Draws the door's own screens by moving the cursor to fixed or computed positions and showing
 * text with colour codes such as $RED$ in it. Where a screen waits for the caller, the input
 * leaves the answer in stackedAnswers. The screens return nothing: a caller's wish to stop, or a
 * notice that ends the dialog, is passed on through the shared flags.
 */
#include "control/screens.h"

#include <algorithm>
#include <array>
#include <string>

#include "control/door_config.h"
#include "dosfile/door_flags.h"
#include "host/door_state.h"
#include "questionnaire/node_vars.h"
#include "terminal/display.h"
#include "terminal/display_files.h"
#include "terminal/input.h"
#include "terminal/terminal_state.h"
#include "util/dates.h"
#include "util/strings.h"

namespace qg {
namespace {

// PC line characters of the title frame.
constexpr char kVertical = static_cast<char>(179);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
// The frame covers columns 1 to 79 and rows 1 to 22. A horizontal line starts at column 2 and is
// 77 long, so it ends at 78 and leaves both corners free; change these values together.
constexpr int kFrameRight = 79;
constexpr int kFrameBottom = 22;
constexpr int kFrameWidth = 77;

struct Placed {
  int x;
  int y;
  std::string_view colour;  // the colour code of the colour variant; empty: none of its own
  std::string_view text;
};

// The title's texts: the name, the version, the door's purpose, five credit lines and the
// prompt.
constexpr std::array<Placed, 8> kTitleTexts{{
    {31, 3, "$RED$", " Q u i z  G a t e "},
    {34, 4, "$GREEN$", "Version 3.12"},
    {27, 6, "$YELLOW$", " Answer Evaluation Door! "},
    {17, 8, "$WHITE$", "A questionnaire and registration door for PCBoard"},
    {31, 9, "$BLUE$", "Rebuilt for Linux in C++"},
    {33, 11, "$MAGENTA$", "Ask, record, upgrade"},
    {28, 12, "", "on every node of the board"},
    {31, 14, "$RED$", "The QuizGate project"},
}};

// Two columns apart, because each dot is shown with a blank after it.
constexpr std::array<int, 5> kDotColumns{44, 46, 48, 50, 52};

}  // namespace

// Centres within the 77 columns inside the frame, which start at column 2: a length of 17 gives
// (77 - 17) / 2 + 2 = 32. A text of 100 would give -9 and is put at column 1. The length is capped
// before the cast, so a huge one cannot overflow the int.
int CentredColumn(std::size_t length) {
  const int n = static_cast<int>(std::min<std::size_t>(length, 1000));
  return std::max(1, (77 - n) / 2 + 2);
}

void Screens::ShowTitle(bool colour) {
  if (l_.flags.logoffRequested) return;
  if (colour) {
    l_.display.Show("$BLUE$");
    l_.display.ClearScreen();
    DrawFrame();
  } else {
    l_.display.ClearScreen();
  }
  ShowTexts(colour);
  if (colour) {
    ShowAt(27, 21, "", "$YELLOW$Press [$RED$Enter$YELLOW$] to continue...", true);
  } else {
    ShowAt(27, 21, "", "Press [Enter] to continue...", false);
  }
  AwaitEnter();
}

void Screens::DrawFrame() {
  Display& d = l_.display;
  for (int row = 2; row < kFrameBottom; ++row) {
    d.GotoXY(1, row);
    d.ShowChar(kVertical);
    d.GotoXY(kFrameRight, row);
    d.ShowChar(kVertical);
  }
  for (int row : {1, kFrameBottom}) {
    d.GotoXY(2, row);
    d.ShowRaw(std::string(kFrameWidth, kHorizontal));
  }
  // Each view covers a single character with no terminator after it, so only text[0] may be read.
  const std::array<Placed, 4> corners{
      {{1, 1, "", std::string_view(&kTopLeft, 1)},
       {kFrameRight, 1, "", std::string_view(&kTopRight, 1)},
       {1, kFrameBottom, "", std::string_view(&kBottomLeft, 1)},
       {kFrameRight, kFrameBottom, "", std::string_view(&kBottomRight, 1)}}};
  for (const Placed& c : corners) {
    d.GotoXY(c.x, c.y);
    d.ShowChar(c.text[0]);
  }
}

void Screens::ShowTexts(bool colour) {
  for (const Placed& p : kTitleTexts) ShowAt(p.x, p.y, p.colour, p.text, colour);
}

// Without colour only colourCode is dropped; codes inside the text itself stay, so callers pass a
// plain text for that case.
void Screens::ShowAt(int x, int y, std::string_view colourCode, std::string_view text,
                     bool colour) {
  l_.display.GotoXY(x, y);
  l_.display.Show(colour ? std::string(colourCode) + std::string(text) : std::string(text));
}

void Screens::AwaitEnter() {
  l_.input.ReadAnswer(0);
  // Whatever was typed before Enter is thrown away; left there, it would still be waiting when the
  // next screen asks something.
  l_.terminal.stackedAnswers.clear();
  l_.display.ClearScreen();
}

void Screens::ShowIntro() {
  std::string file = l_.config.Line(DoorConfig::kIntroFile);
  if (Contains(file, "%")) {
    // The expanded name is stored in the configuration, so later readers of the line get it as
    // well.
    l_.config.SetLine(DoorConfig::kIntroFile, ExpandNodeVars(file, l_.reporter, l_.flags));
    file = l_.config.Line(DoorConfig::kIntroFile);
  }
  // The expansion is handed the reporter and the flags, so noFailure is tested after it and before
  // the file is shown.
  if (l_.flags.noFailure) l_.displayFiles.ShowFile(file);
  const std::string prompt = l_.state.introPrompt.str();
  // A prompt of "~" or an empty one means no question and no wait; the dialog goes straight on.
  if (prompt == "~" || prompt.empty()) return;
  l_.display.Show("$YELLOW$" + prompt + " ");
  l_.input.ReadAnswer(0);
  l_.display.NewLine();
  const std::string answer = l_.terminal.stackedAnswers.str();
  // G ends the dialog and the call, N or Q only the dialog, and any other answer goes on to the
  // questions.
  if (answer == "G") {
    l_.flags.logoffRequested = true;
    l_.flags.dialogFinished = true;
  } else if (answer == "N" || answer == "Q") {
    l_.flags.dialogFinished = true;
  }
}

void Screens::ShowAlreadyRegistered(bool colour) {
  const std::string message = l_.config.Line(DoorConfig::kAlreadyRegistered);
  l_.display.ClearScreen();
  l_.flags.dialogFinished = true;
  // Measured without the colour code, whose nine characters take no room on the screen.
  l_.display.GotoXY(CentredColumn(message.size()), kNoticeRow);
  l_.display.Show(colour ? "$MAGENTA$" + message : message);
  l_.display.NewLine();
  Delay(l_.clock, kNoticePauseMs);
}

void Screens::ShowErrorNotice() {
  l_.display.ShowLine("$YELLOW$");
  l_.display.Show("$YELLOW$   Errors encounter!! ");
  l_.display.ShowLine("$YELLOW$   Please leave a message to your SysOp ");
  Delay(l_.clock, kErrorPauseMs);
}

void Screens::ShowParting() {
  const std::string name = l_.config.Line(DoorConfig::kBbsName);
  // Holds the words without their colour codes, which would otherwise push the text too far to the
  // left.
  const std::string measured = "Returning to " + name;
  l_.display.GotoXY(CentredColumn(measured.size()), kPartingRow);
  l_.display.Show("$YELLOW$Returning to$CYAN$  " + name);
  l_.display.GotoXY(kWaitColumn, kWaitRow);
  l_.display.Show("$RED$Please WAIT ");
  for (int column : kDotColumns) {
    // The pause comes before each dot, so the five appear one by one and the screen lasts at least
    // five pauses.
    Delay(l_.clock, kDotPauseMs);
    l_.display.Show("$CYAN$");
    l_.display.GotoXY(column, kWaitRow);
    l_.display.Show(". ");
  }
}

}  // namespace qg
