#pragma once
// The answer files: the plain answer file (kind "ANS") or the comma-delimited one (kind "CDF")
// that the first record of a question set names, and the questionnaire's lines in the caller's
// work log. When each file is opened and closed, and the line formats:
//
//   header (plain file and work log)   an empty line, 62 asterisks,
//                                      "From: NAME, MM-DD-YY (HH:MM)"
//   per question                       "C: " comment, "Q: " question, "A: " answer
//   comma-delimited row                CR LF, "NAME, MM-DD-YY,HH:MM," then "ANSWER," per answer,
//                                      and " " CR LF at the end of the call
//   leaving a set                      a plain file gets a line of one blank; a comma-delimited
//                                      file is closed without writing, so a return continues
//                                      the same row
//
// Every line ends in CR LF and goes out in one write (AppendFile).
//
// A field of a comma-delimited row that holds a comma or a double quote is written quoted
// (double quotes around it, inner quotes doubled), so that the row stays a row; every other
// field is written as it stands.
//
// A card number never reaches a file in the clear: the answer of a card question (type V) is
// written with its middle digits masked (MaskCardNumber). With CARDLOG=FULL in the environment
// the set's own answer file (only that one) receives it as typed, for sysops who process
// payments from it; the work log, and so the upgrade log, always get it masked.

#include <string>
#include <string_view>

#include "questionnaire/append_file.h"
#include "util/text.h"

namespace qg {

class Clock;
class Console;
class ErrorReporter;
class FileLayer;
class Input;
class QuestionRecord;
struct CallerValues;
struct DoorFlags;
struct QuestionnaireState;

// The comment text that stands for "no comment": two blanks and 33 tabs.
inline constexpr std::string_view kBlankCommentPattern =
    "  \t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
static_assert(kBlankCommentPattern.size() == 35);

// One field of a comma-delimited row: quoted when it holds a comma or a double quote.
std::string CdfField(std::string_view text);

// Whether the record asks for a credit card number (answer type V).
bool IsCardQuestion(const QuestionRecord& record);

// The answer as it may stand in any file, log or record: for a card question the number
// masked (MaskCardNumber), otherwise the answer unchanged. The question loop stores this in
// the caller's comment fields (types V1 and V2).
std::string AnswerForRecords(const QuestionRecord& record, std::string_view answer);

// Whether CARDLOG is "FULL".
bool CardLogFullFromEnvironment();

// What the answer files need of the rest of the door.
struct AnswerFileLinks {
  QuestionnaireState& q;
  DoorFlags& flags;
  FileLayer& files;
  ErrorReporter& reporter;
  const Clock& clock;
  const CallerValues& caller;  // fullNameText: the name in the headers and rows
  WorkLog& workLog;
  Console& console;  // the local screen
  Input& input;      // PressEnter
  // The set's own answer file receives card numbers as typed.
  bool cardLogFull = false;
};

class AnswerFiles {
 public:
  static constexpr std::string_view kCdfNotice = " in cdf header log write ";

  explicit AnswerFiles(AnswerFileLinks links);
  AnswerFiles(const AnswerFiles&) = delete;
  AnswerFiles& operator=(const AnswerFiles&) = delete;

  // At position 1 of a set: opens the file the record names (its kind at offset 373, its
  // name at 377) and writes the header; "~" or no name records the set in the work log only.
  void ChooseAnswerFile();
  // Open the named file for appending (created when missing); the outcome goes to the error
  // report with the kind "2"; the open flag tells whether it opened. No header: a return to
  // a calling set reopens its file with these.
  void OpenAnsFile();
  void OpenCdfFile();
  void WriteAnsHeader();
  // The local notice and "Press (Enter) to continue:", then a new row.
  void WriteCdfHeader();
  void WriteWorkLogHeader();
  // The record's comment line, unless comments are not logged or it is the blank pattern.
  void RecordComment(std::string_view comment);
  // The question and the settled answer (with the card check's message after " -- ").
  void RecordAnswer();

  // The set is left: a plain file gets its one-blank line and is closed, a comma-delimited
  // file is closed as it stands.
  void CloseSetAnswerFile();
  // The end of the call: the open answer file (plain or comma-delimited) gets a line of one
  // blank and is closed.
  void CloseAnswerFileAtEnd();

  AppendFile& ansFile() { return ansFile_; }
  AppendFile& cdfFile() { return cdfFile_; }

 private:
  void ClearAnsFile();
  void ClearCdfFile();
  void TakeAnswerFileName(Text<255>& fileName);
  bool OpenAnswerFile(AppendFile& file, std::string_view name);
  void WriteHeader(AppendFile& file);
  std::string RowStart() const;
  std::string CallerName() const;
  void WriteToWorkLog(std::string_view line);
  void AppendCardText();
  std::string FileAnswer(bool setOwnFile) const;

  AnswerFileLinks l_;
  AppendFile ansFile_;
  AppendFile cdfFile_;
};

}  // namespace qg
