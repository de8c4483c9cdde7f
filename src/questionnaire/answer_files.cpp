/*
 * Records a questionnaire's answers and comments in the work log and in the answer file the
 * current question names, either an ANS text file or a CDF file of comma-separated rows.
 * ChooseAnswerFile opens the file and starts it with a header or the beginning of a row;
 * RecordComment and RecordAnswer then add to it, and the closing methods end it. The open flags in
 * the shared questionnaire state steer these steps, and a card question's answer is masked on its
 * way out unless full numbers are set for the answer file.
 */
#include "questionnaire/answer_files.h"

#include <utility>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "host/door_files.h"
#include "questionnaire/card_check.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/question_files.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/console.h"
#include "terminal/input.h"
#include "util/dates.h"
#include "util/env.h"

namespace qg {
namespace {

constexpr std::string_view kCardTextSeparator = " -- ";
constexpr std::string_view kNoName = "~";
constexpr std::string_view kEndLine = " ";

}  // namespace

// Text with a comma or quote is wrapped in quotes and its own quotes are doubled: a,"b" becomes
// "a,""b""". Other text passes unchanged.
std::string CdfField(std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

bool IsCardQuestion(const QuestionRecord& record) {
  std::string type = record.answerType();
  return !type.empty() && type[0] == 'V';
}

std::string AnswerForRecords(const QuestionRecord& record, std::string_view answer) {
  return IsCardQuestion(record) ? MaskCardNumber(answer) : std::string(answer);
}

bool CardLogFullFromEnvironment() {
  return EnvValue("CARDLOG=") == "FULL";
}

// The two files take their argument from l_, since links has been moved from by then; l_ must
// therefore stay declared ahead of them in the class.
AnswerFiles::AnswerFiles(AnswerFileLinks links)
    : l_(std::move(links)), ansFile_(l_.files), cdfFile_(l_.files) {}

// Choosing one kind closes the other kind's file first. A kind that is neither ANS nor CDF leaves
// both files as they were.
void AnswerFiles::ChooseAnswerFile() {
  QuestionRecord& record = l_.q.currentQuestion;
  std::string name = record.answerFileName();
  if (name == kNoName || name.empty()) {
    ClearAnsFile();
    ClearCdfFile();
    record.SetText(QuestionRecord::kAnswerFileKind, "");
    return;
  }
  std::string kind = record.answerFileKind();
  if (kind == kAnsKind) {
    ClearCdfFile();
    TakeAnswerFileName(l_.q.ansFileName);
    // Tested after the name is taken, because expanding node names is given the flags and may have
    // changed this one.
    if (l_.flags.noFailure) {
      OpenAnsFile();
      WriteAnsHeader();
    } else {
      ClearAnsFile();
    }
  } else if (kind == kCdfKind) {
    ClearAnsFile();
    TakeAnswerFileName(l_.q.cdfFileName);
    if (l_.flags.noFailure) {
      OpenCdfFile();
      WriteCdfHeader();
    } else {
      ClearCdfFile();
    }
  }
}

// The record's file name, its node names expanded (and kept in the record, cut to the
// field's 40 characters).
void AnswerFiles::TakeAnswerFileName(Text<255>& fileName) {
  QuestionRecord& record = l_.q.currentQuestion;
  if (record.answerFileName().find('%') != std::string::npos)
    record.SetText(QuestionRecord::kAnswerFileName,
                   ExpandNodeVars(record.answerFileName(), l_.reporter, l_.flags));
  // Read back from the record, so that the name opened is the one cut to the field.
  fileName = record.answerFileName();
}

void AnswerFiles::OpenAnsFile() {
  ClearAnsFile();
  l_.q.ansFileOpen = OpenAnswerFile(ansFile_, l_.q.ansFileName);
}

void AnswerFiles::OpenCdfFile() {
  ClearCdfFile();
  l_.q.cdfFileOpen = OpenAnswerFile(cdfFile_, l_.q.cdfFileName);
}

bool AnswerFiles::OpenAnswerFile(AppendFile& file, std::string_view name) {
  int dosError = file.Open(name);
  // The reporter's verdict on the DOS error, not the error number itself, decides whether the file
  // counts as open.
  bool opened =
      l_.reporter.Report(static_cast<std::int16_t>(dosError), name, ErrorReporter::kWriting);
  if (!opened) file.Close();
  return opened;
}

void AnswerFiles::ClearAnsFile() {
  l_.q.ansFileOpen = false;
  ansFile_.Close();
}

void AnswerFiles::ClearCdfFile() {
  l_.q.cdfFileOpen = false;
  cdfFile_.Close();
}

void AnswerFiles::WriteAnsHeader() {
  if (l_.q.ansFileOpen && !l_.flags.logoffRequested) WriteHeader(ansFile_);
}

void AnswerFiles::WriteCdfHeader() {
  if (!l_.q.cdfFileOpen || l_.flags.logoffRequested) return;
  std::string notice(kCdfNotice);
  notice += "\r\n";
  l_.console.Write(notice);
  l_.input.PressEnter();
  // Begins a new row and leaves it unfinished, ending in a comma; RecordAnswer appends each answer
  // to it with a comma of its own.
  cdfFile_.Write("\r\n" + RowStart());
}

void AnswerFiles::WriteWorkLogHeader() {
  if (l_.q.logEnabled && l_.q.logAnswers && l_.workLog.isOpen()) WriteHeader(l_.workLog);
  // Cleared even when no header was written, so a header skipped here does not stay pending.
  l_.q.workLogHeaderPending = false;
}

void AnswerFiles::WriteHeader(AppendFile& file) {
  file.WriteLine("");
  file.WriteLine(std::string(62, '*'));
  file.WriteLine("From: " + CallerName() + ", " + DateText(l_.clock) + " (" + TimeText(l_.clock) +
                 ")");
}

std::string AnswerFiles::RowStart() const {
  return CdfField(CallerName()) + ", " + DateText(l_.clock) + "," + TimeText(l_.clock) + ",";
}

std::string AnswerFiles::CallerName() const {
  return l_.caller.fullNameText.str();
}

void AnswerFiles::WriteToWorkLog(std::string_view line) {
  if (l_.workLog.isOpen()) l_.workLog.WriteLine(line);
}

void AnswerFiles::RecordComment(std::string_view comment) {
  if (!l_.q.logComments || comment == kBlankCommentPattern) return;
  std::string line = "C: ";
  line += comment;
  if (l_.q.workLogOpen) WriteToWorkLog(line);
  if (l_.q.currentQuestion.answerFileKind() == kAnsKind && l_.q.ansFileOpen)
    ansFile_.WriteLine(line);
}

// The work log comes first, then the ANS file or, when that is not open, the CDF row. After a
// logoff request nothing is recorded.
void AnswerFiles::RecordAnswer() {
  if (l_.flags.logoffRequested) return;
  QuestionnaireState& q = l_.q;
  std::string questionLine = "Q: " + q.currentQuestion.questionText();
  bool cardTextAppended = false;
  if (q.logEnabled && q.logAnswers) {
    WriteToWorkLog(questionLine);
    // AppendCardText changes answerText itself, so the ANS line below already carries the card
    // text; cardTextAppended keeps it from being added twice.
    if (q.cardChecked) {
      AppendCardText();
      cardTextAppended = true;
    }
    WriteToWorkLog("A: " + FileAnswer(false));
  }
  if (q.ansFileOpen) {
    if (q.recordQuestion) ansFile_.WriteLine(questionLine);
    if (q.recordAnswer) {
      if (q.cardChecked && !cardTextAppended) AppendCardText();
      ansFile_.WriteLine("A: " + FileAnswer(true));
    }
  } else if (q.cdfFileOpen && q.recordAnswer) {
    cdfFile_.Write(CdfField(FileAnswer(true)) + ",");
  }
}

void AnswerFiles::AppendCardText() {
  l_.q.answerText += kCardTextSeparator;
  l_.q.answerText += l_.q.cardMessage.str();
}

// The answer as it goes into a file: masked for a card question, except in the set's own
// answer file when the sysop asked for full card numbers there.
std::string AnswerFiles::FileAnswer(bool setOwnFile) const {
  if (setOwnFile && l_.cardLogFull) return l_.q.answerText.str();
  return AnswerForRecords(l_.q.currentQuestion, l_.q.answerText);
}

// An ANS file gets a closing line of one blank. A CDF row needs none here, as the next row starts
// with its own line break.
void AnswerFiles::CloseSetAnswerFile() {
  if (l_.q.ansFileOpen) {
    l_.q.ansFileOpen = false;
    ansFile_.WriteLine(kEndLine);
    ansFile_.Close();
  } else if (l_.q.cdfFileOpen) {
    ClearCdfFile();
  }
}

// Unlike CloseSetAnswerFile, this writes the closing line to a CDF file too, which ends its last
// row. With both flags down, a second call does nothing.
void AnswerFiles::CloseAnswerFileAtEnd() {
  AppendFile* file = l_.q.ansFileOpen ? &ansFile_ : l_.q.cdfFileOpen ? &cdfFile_ : nullptr;
  if (!file) return;
  l_.q.ansFileOpen = false;
  l_.q.cdfFileOpen = false;
  file->WriteLine(kEndLine);
  file->Close();
}

}  // namespace qg
