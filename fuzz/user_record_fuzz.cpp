// Any 400-byte USERS record through the record's accessors and the information macros' values,
// expanded in a text that names every macro.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dosfile/message_params.h"
#include "host/board_settings.h"
#include "host/door_file_names.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/record_macros.h"
#include "host/user_record.h"
#include "terminal/macros.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace {

// The expander must be given some actions; these return constants and do nothing else, so no macro
// can wait for a key or reach a terminal while the fuzzer runs.
class NoActions final : public qg::MacroActions {
 public:
  std::string ColorCode(int) override { return "\x1b[0m"; }
  void Beep() override {}
  void WaitForEnter() override {}
  void ClearCursorMoved() override {}
  std::uint8_t LocalAttribute() override { return 7; }
  bool KeepBraceTexts() override { return false; }
};

// The macros stand end to end, so a doubled $ or @ closes one name and opens the next.
const char* const kEveryMacro =
    "$C$$B$$N$$R$$@$$FIRST$$SCRATCH$$MAIL$$SYSOP$$NAME$$CONF$$TIME$$NODE$$CONFNUM$@BOARDNAME@"
    "@BYTELIMIT@@BYTESLEFT@@CITY@@DATAPHONE@@DAYBYTES@@DLBYTES@@DLFILES@@EXPDATE@@FIRST@"
    "@HOMEPHONE@@INCONF@@LASTDATEON@@LASTTIMEON@@NUMCALLS@@NUMTIMESON@@SECURITY@@SYSDATE@"
    "@SYSTIME@@TIMELEFT@@TIMELIMIT@@TIMEUSED@@UPBYTES@@UPFILES@@USER@@EVENT@$PLAY$@BPS@"
    "$IFMEMBER-0$$IFMEMBER-39$$DEFAULT$";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qg::UserRecord user;
  // Both bounds count: a short input leaves the tail of the record as constructed, and a long one
  // stops at the record's end.
  for (std::size_t i = 0; i < qg::UserRecord::kSize && i < size; ++i) user.data()[i] = data[i];
  // What lies beyond the record, if anything, is PCBOARD.SYS.
  qg::DoorInfo info;
  if (size > qg::UserRecord::kSize) {
    info.FromFileBytes(std::string(reinterpret_cast<const char*>(data) + qg::UserRecord::kSize,
                                   size - qg::UserRecord::kSize));
  }
  qg::BoardSettings board;
  qg::CallerValues values;
  values.currentSecurity = user.Get(qg::UserRecord::kSecurityLevel);
  qg::DoorFileNames names = qg::FormDoorFileNames(user, board, "");
  // A fixed time, so that a failing input does not depend on when it is run.
  qg::ManualClock clock({1992, 12, 2, 10, 45, 0, 0});
  qg::RecordMacros macros(info, user, board, values, names, clock);

  // The accessors of every field.
  std::size_t total =
      user.Get(qg::UserRecord::kName).size() + user.Get(qg::UserRecord::kCity).size() +
      user.Get(qg::UserRecord::kPassword).size() + user.Get(qg::UserRecord::kDataPhone).size() +
      user.Get(qg::UserRecord::kHomePhone).size() + user.Get(qg::UserRecord::kLastDateOn).size() +
      user.Get(qg::UserRecord::kLastTimeOn).size() + user.Get(qg::UserRecord::kComment1).size() +
      user.Get(qg::UserRecord::kComment2).size() + user.Get(qg::UserRecord::kExpirationDate).size();
  // Text fields come back at their full stored width, 164 characters in all, whatever the bytes
  // are; an accessor that trimmed its padding would change the sum.
  if (total != 25 + 24 + 12 + 13 + 13 + 6 + 5 + 30 + 30 + 6) abort();
  // The counters summed as the widest of them: two 32-bit byte counters near their top would
  // overflow an int.
  auto wide = [](auto value) { return static_cast<std::int64_t>(value); };
  // Volatile makes the store count, so the compiler cannot drop the reads whose sum nobody uses.
  volatile std::int64_t sink = wide(user.Get(qg::UserRecord::kTimesOn)) +
                               wide(user.Get(qg::UserRecord::kUploads)) +
                               wide(user.Get(qg::UserRecord::kDownloads)) +
                               wide(user.Get(qg::UserRecord::kMinutesUsedToday)) +
                               wide(user.Get(qg::UserRecord::kExtraDownloadK)) +
                               wide(user.Get(qg::UserRecord::kDailyDownloadBytes)) +
                               wide(user.Get(qg::UserRecord::kTotalDownloadBytes)) +
                               wide(user.Get(qg::UserRecord::kTotalUploadBytes));
  (void)sink;
  // The answers do not matter, only that numbers below zero and past the 39 named in the text can
  // be asked for.
  for (int n = -1; n <= 45; ++n) macros.IsMember(n);

  // Walks the enumeration by number, so it covers just the macros declared from ConnectSpeed
  // through StartDir.
  for (int m = static_cast<int>(qg::Macro::ConnectSpeed);
       m <= static_cast<int>(qg::Macro::StartDir); ++m) {
    auto value = macros.Value(static_cast<qg::Macro>(m));
    // A macro may have no value, but one that it has must fit in 255 characters.
    if (value && value->size() > 255) abort();
  }
  qg::TerminalState state;
  state.ansiColor = true;
  qg::MessageParams params;
  NoActions actions;
  qg::MacroExpander expander(state, params, macros, clock, actions);
  // ExpandMacros rewrites the string it is given, hence the copy; the 255 limit then holds for the
  // whole expansion, not just for single values.
  std::string text = kEveryMacro;
  expander.ExpandMacros(text);
  if (text.size() > 255) abort();
  return 0;
}
