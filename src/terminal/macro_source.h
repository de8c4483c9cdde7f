#pragma once
// Where the information macros of the display language take their values: the caller's
// records, the board's settings and the time figures, which belong to the layers above. The
// display engine formats what it is given (trims, thousands separators, byte counts, dates);
// the source gives each value as it is stored.

#include <cstdint>
#include <optional>
#include <string>

namespace qg {

// The fields behind the information macros. Each value is given in its stored form:
// texts as stored (untrimmed), numbers as decimal text, dates as YYMMDD, byte counts as the 8
// bytes of their Microsoft Binary Format double.
enum class Macro {
  ConnectSpeed,        // $C$ and @BPS@: connectSpeed (5 characters)
  DteSpeed,            // $B$: dteSpeed (5 characters)
  ComPort,             // $N$: the serial port number, 0 for none
  ResponseFile,        // $R$: the response file name
  HomeDir,             // $@$: the door's home directory
  FirstName,           // $FIRST$ and @FIRST@
  ScratchFile,         // $SCRATCH$
  MailFile,            // $MAIL$
  SysopName,           // $SYSOP$: sysopName of the board's settings
  FullName,            // $NAME$ and @USER@
  ConferenceShown,     // $CONF$
  MinutesLeft,         // $TIME$ and @TIMELEFT@
  NodeNumber,          // $NODE$: nodeNumber of the board's settings (text)
  BoardName,           // @BOARDNAME@
  DownloadLimitK,      // @BYTELIMIT@ (32767: unlimited)
  DownloadKLeft,       // @BYTESLEFT@
  City,                // @CITY@ (24 characters)
  DataPhone,           // @DATAPHONE@ (13 characters)
  DailyDownloadBytes,  // @DAYBYTES@ (MBF double)
  TotalDownloadBytes,  // @DLBYTES@ (MBF double)
  Downloads,           // @DLFILES@
  ExpirationDate,      // @EXPDATE@ (YYMMDD)
  HomePhone,           // @HOMEPHONE@ (13 characters)
  LastDateOn,          // @LASTDATEON@ (YYMMDD)
  LastTimeOn,          // @LASTTIMEON@ (5 characters)
  TimesOn,             // @NUMTIMESON@
  CurrentSecurity,     // @SECURITY@: the security level in force
  TimeLimit,           // @TIMELIMIT@
  MinutesUsed,         // @TIMEUSED@
  TotalUploadBytes,    // @UPBYTES@ (MBF double)
  Uploads,             // @UPFILES@
  EventTime,           // @EVENT@: eventTime of the board's settings, as stored
  StartDir,            // $PLAY$: the directory the door was started in
};

class MacroSource {
 public:
  virtual ~MacroSource() = default;
  // The stored value; nullopt while its source was never set (the macro then stays in the
  // text literally).
  virtual std::optional<std::string> Value(Macro m) const {
    (void)m;
    return std::nullopt;
  }
  // The conference test of $IFMEMBER-n: numbers 0..HighestConference() are tested.
  virtual int HighestConference() const { return 0; }
  virtual bool IsMember(int conference) const {
    (void)conference;
    return false;
  }
  // The code of $DEFAULT$ (colour index 0): "0" until the board's settings are read.
  virtual std::string DefaultColorCode() const { return "0"; }
  // pageLength of the caller's record (@MORE@ sets lineCount past it).
  virtual int PageLength() const { return 0; }
};

}  // namespace qg
