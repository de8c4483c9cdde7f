/*
 * Holds the help texts of the command line and two example sources. Each public function returns a
 * view of text that lives until the program ends, so a caller may keep it without copying.
 * BuildHelp assembles its text, setting ExampleQuestionSet and ExampleChoiceFile into it through
 * Indented; the others return fixed literals. The dump tests build the same two examples, so an
 * example that no longer builds shows up there. Widths, defaults and exit codes are typed in by
 * hand, and a change in the commands has to be carried over here.
 */
#include "qgset/help.h"

#include <string>

namespace qg {

namespace {

// Each line of a source indented by two blanks, as the help shows a file; empty lines stay
// empty.
std::string Indented(std::string_view source) {
  std::string out;
  std::size_t from = 0;
  // An empty source gives an empty result. A source of "RED", an empty line and "BLUE" gives both
  // words indented, with the line between them left empty.
  while (from < source.size()) {
    // On a last line without a newline, end is npos and end - from is larger than what is left;
    // substr then cuts the length to the rest of the source. That line still gets a newline in the
    // output.
    const std::size_t end = source.find('\n', from);
    const std::string_view line = source.substr(from, end - from);
    // Without this test an empty line would come out as two trailing blanks.
    if (!line.empty()) out += "  ";
    out += line;
    out += '\n';
    // The npos case needs its own value: npos + 1 wraps round to 0, and the loop would start again
    // from the beginning without end.
    from = end == std::string_view::npos ? source.size() : end + 1;
  }
  return out;
}

}  // namespace

// The short text about all commands. Its sample source is a separate copy, shorter than
// ExampleQuestionSet and with the indent typed in, so a change to that example does not reach it.
// The exit codes at the end apply across the commands and have to agree with what CheckHelp says
// about its own.
std::string_view GeneralHelp() {
  // In a raw string the backslashes of DOS paths stand as they are, and line breaks count as text.
  // A closing parenthesis directly followed by a double quote would end the literal early, so the
  // help wording must avoid that pair.
  return R"(Usage: qgset build SOURCE.toml [-o OUTPUT]
       qgset dump FILE.DTA|FILE.MNU
       qgset demo DIR
       qgset check CONFIG_FILE SYSTEM_DIR
       qgset check --drop DROP_DIR CONFIG_FILE
       qgset --help | qgset COMMAND --help | qgset --version

qgset makes the door's question sets (.DTA) and choice files (.MNU) from a
readable TOML source, and prints the source of an existing file.

  build   writes NAME.DTA (a source of [[question]] tables) or NAME.MNU (a
          source of [[choice]] tables) beside SOURCE, or OUTPUT when -o names
          it
  dump    prints the TOML source of a file; building it again gives a file the
          door reads the same (the same bytes for a file that qgset built)
  demo    writes a small, complete sample board into DIR
  check   looks over an installation of the door without changing anything;
          with --drop, one on a Linux board's drop directory

Example source:

  conferences = 9

  [[question]]
  text = "Your phone number?"
  min = 7
  max = 13
  type = "D"
  answer_file = 'C:\ANS\SURVEY.ANS'
  answer_kind = "ANS"
  record_question = true
  record_answer = true

"qgset build --help" describes every key; "qgset dump --help" tells how stored
values are written. Exit status: 0 done, 1 errors in the input (check: errors
found), 2 wrong command line.
)";
}

// A question set whose record sets nearly every key away from its default. It serves as the
// example in BuildHelp and as the start of a round-trip case in the dump tests, so it must build
// without errors. That test appends another record after it, which is why the text has to end with
// a newline and keep its count of 9 conferences.
std::string_view ExampleQuestionSet() {
  // Nine conferences take ceil(9 / 8) = 2 flag bytes per record. Conferences 1, 5 and 8 must stay
  // below the count; they give the bytes 0x22 and 0x01.
  return R"(conferences = 9

[[question]]
display = 'C:\PCB\GEN\RULES'
comment = "About you"
text = "Your phone number?"
min = 7
max = 13
type = "D"
upgrade = true
values = ["+10", "~", "~", "~", "+30", "~"]
branch = "OTHER"
return = true
record_question = true
record_answer = true
answer_file = 'C:\ANS\SURVEY.ANS'
answer_kind = "ANS"
conference_flags = [1, 5, 8]
)";
}

// A choice file that relies on defaults: without a conferences line the count is 0, and the kind
// follows from the [[choice]] tables. Built, it takes 2 + 2 * 253 = 508 bytes, as there are no
// flag bytes.
std::string_view ExampleChoiceFile() {
  // The second choice is the catch-all, as a text containing "~" selects any answer.
  return R"([[choice]]
text = "RED"
upgrade = true
values = ["+5", "~", "~", "~", "~", "~"]
branch = "REDSET"

[[choice]]
text = "~"
)";
}

// The full description of the source format, and the place where a new key, a changed field width
// or another default has to be told to the user. The limits follow from the file layout: the count
// goes up to 65535 because the header has two bytes for it, and with 9 conferences
// conference_flags_beyond_count can name bits 9 to 15, the rest of the second flag byte.
std::string_view BuildHelp() {
  // The text is joined at run time, so it needs an owner that outlasts the call; with a plain
  // local string the returned view would dangle. Being static, it is put together once, on the
  // first call.
  static const std::string text = std::string(R"(Usage: qgset build SOURCE.toml [-o OUTPUT]

Builds a question set or a choice file from a TOML source. The file goes beside
the source with the source's name and the extension .DTA (a source of
[[question]] tables) or .MNU (a source of [[choice]] tables), or to OUTPUT. A
source holds one table per record, in file order, and only one kind of record.

When the source has errors nothing is written: each error is shown on standard
error as SOURCE:LINE:COLUMN: message, and the exit status is 1. Errors are TOML
syntax, an unknown key, a value of the wrong type, a text longer than its
field, a type letter outside the table, a conference number not below
conferences, values that are not six, and both kinds of record in one source.
The output file is replaced whole, and only when everything is valid.

Top level:
  conferences      the header's conference count N, 0 to 65535: every record
                   stores ceil(N / 8) bytes of conference flags; 0 for none
                   (absent: 0)
  kind             "question" or "choice": only needed by a source without
                   records (absent: the kind of the tables, else the extension
                   of OUTPUT)

[[question]] keys, each optional (absent: the value in brackets):
  display          display file shown before the question, up to 78
                   characters ("~")
  comment          comment line shown before the question, up to 78 ("~")
  text             the question, up to 78; "~" or "" for none ("~")
  min, max         answer lengths: a number from 0 to 99, or a string of up to
                   2 characters stored as written, such as "07" (0)
  type             answer type: a letter of B C D G K L M N R U V W X Z,
                   optionally followed by a digit ("U1"); "?" stands for a type
                   the door never accepts ("N")
  parameter        the answer type's parameter, up to 70 ("")
  upgrade          true: a qualifying answer applies values and
                   conference_flags (false)
  values           six upgrade values of up to 4, 4, 5, 5, 4 and 4 characters:
                   a number, a number after "+" or "-", or "~" to leave the
                   setting (all "~")
  branch           the question set to branch to, up to 13 characters; sets
                   the branch flag; false for no branch (false)
  return           true: come back to the next question after the branch
                   (false)
  record_question  true: the question text goes into the answer file (false)
  record_answer    true: the answer goes into the answer file (false)
  answer_file      answer file name, up to 40; "~" or "" for none ("~")
  answer_kind      "ANS" (plain), "CDF" (comma-delimited) or "" for none ("")
  conference_flags the conferences this record registers, each below
                   conferences ([])
  conference_flags_beyond_count
                   bits of the last flag byte from conferences up to its end,
                   which the door may read as well; dump writes it only for
                   files holding such bits ([])

[[choice]] keys:
  text             the choice, up to 70 characters (required); an answer
                   containing it selects the choice; a text containing "~"
                   selects any answer
  upgrade, values, branch, return, conference_flags,
  conference_flags_beyond_count
                   as for a question

Flags are stored as "Y" for true and "N" for false. Texts are stored in the PC
character set (code page 437): characters such as é, ½, ░ or ╔ become their
byte, as do the code page's pictures of the control bytes (☺ is 1); control
bytes may also be written as escapes ("\u0001"). A character with no form in
the character set is an error. Unused bytes of a record are stored as zeros.

Example (SURVEY.toml, built into SURVEY.DTA):

)") + Indented(ExampleQuestionSet()) +
                                  "\nA choice file (COLOURS.toml, built into COLOURS.MNU):\n\n" +
                                  Indented(ExampleChoiceFile());
  return text;
}

// Tells the user the rules that RecordDumper follows, so the two have to change together. For
// example, a stored type "UX" is printed as "U" and "q1" as "?1", each with a comment. The length
// rule at the end can be checked with numbers: a question set with 9 conferences and two records
// has 2 + 2 * 550 = 1102 bytes, and one of 1103 bytes is reported as ending 1 byte into record 3.
std::string_view DumpHelp() {
  return R"(Usage: qgset dump FILE.DTA|FILE.MNU

Prints the TOML source of a question set (.DTA) or choice file (.MNU); the
extension, in any case, tells which. Building the printed source gives a file
that the door reads as it reads FILE, and for a file that qgset built, the very
same bytes.

How stored values are written:
  - kind and conferences first, then one table per record with every key,
    defaults included (conference_flags_beyond_count only when such bits are
    set)
  - texts as stored: "" and "~" stay apart; bytes from 128 as their characters
    of code page 437; control bytes and byte 255 (no-break space) as escapes;
    a text with backslashes and nothing to escape as a 'literal string'
  - min and max as a number when the stored text is a plain number ("7" gives
    7), otherwise as the stored string ("07", "", "7a")
  - flags as true for "Y" and false for anything else; branch as the target
    when its flag is "Y", otherwise false
  - values the door reads as something else are written as the door reads
    them, with a comment saying what was stored: a flag that is neither "Y" nor
    "N", a type whose first character is not a type letter (written "?"), a
    character after the type letter that is not a digit (left out), an answer
    kind other than "ANS" and "CDF" (written ""), a branch target without the
    branch flag (written false), a length byte beyond its field (the field's
    own characters)
  - the bytes the door does not use are not written; build stores zeros there

A file whose length is not 2 + records x (record size + flag bytes) is reported
on standard error (the door would stop reading it with a read failure); its
whole records are printed and the exit status is 1.
)";
}

// Lists what the demo command writes and how to start the door on it. The names are typed in here,
// though DemoBoardNames holds some of them as constants, so renaming the configuration file or the
// system directory means changing this text as well.
std::string_view DemoHelp() {
  // The single quotes in the sample command are for the shell, which would otherwise drop the
  // backslash of C:\PCB.
  return R"(Usage: qgset demo DIR

Writes a small, complete board into DIR (created when missing), for a local
call:
  DIR/PCB/PCBOARD.DAT     PCBoard 14.1 settings; its paths are on drive C:,
                          which is DIR
  DIR/PCB/MAIN/USERS      four callers, record 1 the sysop at a newcomer's
                          level (10)
  DIR/QUIZ/QUIZGATE.CFG   the door's configuration
  DIR/QUIZ/SURVEY.toml    the first question set and its source; EXTRA, the set
                          it calls for
  DIR/QUIZ/EXTRA.toml     supporters (a card number); COLOURS, a choice file
  DIR/QUIZ/COLOURS.toml
  DIR/QUIZ/HOBBIES.LST    an answer list
  DIR/QUIZ/CARD.CAN       the cancelled-card list
  DIR/QUIZ/INTRO, THANKS  display files, with the colour variants INTROG and
                          THANKSG
  DIR/QUIZ/ANSWERS/       where the answer files go

The door runs in DIR/QUIZ with drive C: mapped to DIR:
  DOSDRIVE_C=DIR quizgate QUIZGATE.CFG 'C:\PCB' LOCAL
Change a source and rebuild it with qgset build; qgset check tells whether the
board still holds together.
)";
}

// Describes the check command in its two forms. The order of the arguments differs: the
// configuration file comes first in the normal form and last after --drop. A WARNING leaves the
// exit status at 0, so a script that looks at the status alone learns of ERROR findings and has to
// read the output for the rest.
std::string_view CheckHelp() {
  return R"(Usage: qgset check CONFIG_FILE SYSTEM_DIR
       qgset check --drop DROP_DIR CONFIG_FILE

Looks over an installation as the door would meet it, with the same two names
as the door's command line, run in the directory the door starts in and with
the environment of the door batch file (DOSDRIVE_X, PCBNODE, PCBDRIVE, PCBDIR).
Nothing is changed.

It reads the configuration as the door does and checks: PCBOARD.DAT readable
and its version recognised; PCBOARD.SYS and whether a caller is logged in; a
first configuration line that looks like a comment, and a configuration of
fewer than 24 lines; the USERS file present and a whole number of 400-byte
records; the first question set and every set reachable through branches and
returns; every choice file and answer list a question names; every display
file (and its colour variant) and the directories of the answer files; the
environment variables that %PCBNODE%, %PCBDRIVE% and %PCBDIR% need; the upgrade
log's directory writable; CARD.CAN when a set asks a card number; configuration
lines longer than their width (an error where the cut changes a file name or a
number, a warning where it only shortens a text).

With --drop, for a door that a Linux board starts on its drop directory
(quizgate --drop), the drop directory takes the place of PCBoard's files: what
it holds (PCBOARD.SYS with USERS.SYS, DOOR.SYS or DOOR32.SYS) and the caller it
describes, or what is wrong with it; the caller's line the door would use
(COMDEV as set now, else the drop file's); where the caller's new values go
back; and whether the directory can be written. A directory without a drop
file between calls is a warning.

Each finding is one line: ERROR, WARNING or OK, the file (with :LINE or record
N), and what was found; a file that cannot be opened has where it was looked
for on this machine beside its name, or which DOSDRIVE_X variable its drive
lacks. Exit status: 0 when there is no ERROR, 1 otherwise.
)";
}

}  // namespace qg
