#pragma once
// The values of the display language's information macros, taken from PCBOARD.SYS, the
// caller's record, the board's settings and the minute figures, in their stored forms (the
// display engine trims and formats them).

#include <optional>
#include <string>
#include <string_view>

#include "terminal/macro_source.h"
#include "util/clock.h"

namespace qg {

class DoorInfo;
class UserRecord;
struct BoardSettings;
struct CallerValues;
struct DoorFileNames;

class RecordMacros final : public MacroSource {
 public:
  RecordMacros(const DoorInfo& info, const UserRecord& user, const BoardSettings& board,
               const CallerValues& values, const DoorFileNames& names, const Clock& clock);

  // Door start-up gives the system directory ($@$) and the directory it was started in
  // ($PLAY$).
  void SetHomeDir(std::string_view dir) { homeDir_ = dir; }
  void SetStartDir(std::string_view dir) { startDir_ = dir; }

  std::optional<std::string> Value(Macro m) const override;
  // The highest conference number of the door layer (the settings reader sets it to 0).
  int HighestConference() const override;
  // Bit n of registeredConfs; conferences beyond the record's map are not joined.
  bool IsMember(int conference) const override;
  std::string DefaultColorCode() const override;
  int PageLength() const override;

 private:
  const DoorInfo& info_;
  const UserRecord& user_;
  const BoardSettings& board_;
  const CallerValues& values_;
  const DoorFileNames& names_;
  const Clock& clock_;
  std::string homeDir_;
  std::string startDir_;
};

}  // namespace qg
