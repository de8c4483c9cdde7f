#include "sysop/file_access.h"

#include "dosfile/fatal.h"
#include "host/door_layer.h"
#include "sysop/access_list.h"
#include "terminal/terminal_state.h"
#include "util/paths.h"
#include "util/strings.h"

namespace qg {

namespace {

constexpr char kTranslationCommentChar = ';';

// "FREE" and "NOTIME" in the password field mean no password.
std::string PasswordOf(std::string field) {
  if (field == "FREE" || field == "NOTIME") field.clear();
  return field;
}

}  // namespace

bool FileAccess::FileAccessAllowed(std::string_view file, std::string_view list) {
  // DOS names do not tell case apart: a name asked for in lower case must meet the same lines.
  const std::string dir = UpperCased(DirOf(file));
  const std::string name = FileNameOf(file);
  SettingsReader& reader = door_.settingsReader();
  // A display request comes only from a prompt translation, which has read its file by now;
  // from that first reading on, the reader's comment character is ";".
  reader.commentChar = kTranslationCommentChar;
  reader.openfile(list);
  if (!reader.isOpen()) {
    if (list.empty()) door_.files().SetCurrentFileName(list);
    door_.fatal().CantOpen(kCantOpenAccessList);
  }
  AccessListFields fields(reader);
  while (!fields.AtEnd()) {
    const std::string lineDir = fields.ReadPathField();
    const std::string pattern = fields.ReadPathField();
    const std::int16_t level = fields.ReadNumberField();
    const std::string password = PasswordOf(fields.ReadPathField());
    if (!lineDir.empty() && lineDir != dir) continue;
    const std::string shown = pattern.empty() || pattern == "*.*" ? name : pattern;
    if (NameMatches(pattern, name)) {
      reader.closefile();
      return PasswordGate(shown, level, password);
    }
  }
  reader.closefile();
  return true;
}

bool FileAccess::PasswordGate(std::string_view shownName, std::int16_t level,
                              std::string_view password) {
  if (door_.callerValues().currentSecurity < level) {
    door_.params().p3 = shownName;
    door_.callerLog().ShowAndLog("Insufficient Download Security for ($3$)", true);
    ExpertPause();
    return false;
  }
  if (!password.empty()) return PasswordAccepted(shownName, password);
  return true;
}

bool FileAccess::PasswordAccepted(std::string_view shownName, std::string_view password) {
  Display& display = door_.display();
  door_.params().p3 = shownName;
  display.Show("$YELLOW$Enter password for ($3$) access: ");
  Text<255> typed;
  door_.input().InputLine(typed, kPasswordWidth, false, false);
  display.NewLine();
  if (typed.empty() || door_.flags().logoffRequested) return false;
  if (UpperCased(typed) == password) return true;
  door_.params().p3 = shownName;
  door_.callerLog().ShowAndLog("Incorrect password for ($3$)", true);
  ExpertPause();
  return false;
}

void FileAccess::ExpertPause() {
  const std::int16_t lineCount = door_.terminalState().lineCount;
  if (door_.userRecord().Get(UserRecord::kExpertMode) == 'Y' || lineCount <= 1 ||
      lineCount >= TerminalState::kStopped || door_.startFields().noPagePause) {
    return;
  }
  door_.input().PressEnter();
}

}  // namespace qg
