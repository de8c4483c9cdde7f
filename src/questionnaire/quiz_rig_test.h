#pragma once
// The questionnaire assembled for tests: the scripted caller of the input rig (a fresh working
// directory, a ManualClock, the caller's line), the display files, the real answer files and
// card check, a caller's record, and an error reporter that records what it is given.
//
// Question set and choice files are written here byte by byte at the offsets their format
// documents, never through the door's own record classes.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#include "support/recording_reporter.h"

#include "../../tests/support/input_rig.h"
#include "dosfile/error_reporter.h"
#include "host/door_files.h"
#include "host/user_record.h"
#include "questionnaire/answer_file_services.h"
#include "questionnaire/answer_files.h"
#include "questionnaire/append_file.h"
#include "questionnaire/card_check.h"
#include "questionnaire/node_vars.h"
#include "questionnaire/question_loop.h"
#include "questionnaire/questionnaire_state.h"
#include "terminal/display_files.h"

namespace qg::quiztest {

// ---- the files, by their documented offsets ----

inline void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
                    std::string_view text) {
  const std::size_t n = std::min(width, text.size());
  bytes[offset] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i) bytes[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

inline std::string YesNo(bool yes) {
  return yes ? "Y" : "N";
}

struct QuestionFixture {
  std::string display = "~";
  std::string comment = "~";
  std::string question = "~";
  std::string min = "0";
  std::string max = "0";
  std::string type = "N";
  std::string parameter;
  bool upgrade = false;
  std::array<std::string, 6> values{"~", "~", "~", "~", "~", "~"};
  bool branch = false;
  std::string target;
  bool returns = false;
  bool recordQuestion = true;
  bool recordAnswer = true;
  std::string kind;
  std::string file = "~";
  std::vector<std::uint8_t> flags;  // the conference flag bytes after the record
};

// A question of an answer type, with its lengths and parameter; the rest as a new record has it.
inline QuestionFixture Asking(std::string question, std::string type, std::string min,
                              std::string max, std::string parameter = "") {
  QuestionFixture q;
  q.question = std::move(question);
  q.type = std::move(type);
  q.min = std::move(min);
  q.max = std::move(max);
  q.parameter = std::move(parameter);
  return q;
}

// 548 bytes.
inline std::vector<std::uint8_t> QuestionBytes(const QuestionFixture& q) {
  std::vector<std::uint8_t> b(548, 0);
  PutText(b, 0, 78, q.display);
  PutText(b, 79, 78, q.comment);
  PutText(b, 158, 78, q.question);
  PutText(b, 237, 2, q.min);
  PutText(b, 240, 2, q.max);
  PutText(b, 243, 2, q.type);
  PutText(b, 246, 70, q.parameter);
  PutText(b, 317, 1, YesNo(q.upgrade));
  const std::array<std::pair<std::size_t, std::size_t>, 6> values{
      {{319, 4}, {324, 4}, {329, 5}, {335, 5}, {341, 4}, {346, 4}}};
  for (std::size_t i = 0; i < 6; ++i) PutText(b, values[i].first, values[i].second, q.values[i]);
  PutText(b, 351, 1, YesNo(q.branch));
  PutText(b, 353, 13, q.target);
  PutText(b, 367, 1, YesNo(q.returns));
  PutText(b, 369, 1, YesNo(q.recordQuestion));
  PutText(b, 371, 1, YesNo(q.recordAnswer));
  PutText(b, 373, 3, q.kind);
  PutText(b, 377, 40, q.file);
  return b;
}

struct ChoiceFixture {
  std::string text;
  bool upgrade = false;
  std::array<std::string, 6> values{"~", "~", "~", "~", "~", "~"};
  bool branch = false;
  std::string target;
  bool returns = false;
  std::vector<std::uint8_t> flags;
};

inline ChoiceFixture Choice(std::string text) {
  ChoiceFixture c;
  c.text = std::move(text);
  return c;
}

// 253 bytes.
inline std::vector<std::uint8_t> ChoiceBytes(const ChoiceFixture& c) {
  std::vector<std::uint8_t> b(253, 0);
  PutText(b, 0, 70, c.text);
  PutText(b, 71, 1, YesNo(c.upgrade));
  const std::array<std::pair<std::size_t, std::size_t>, 6> values{
      {{73, 4}, {78, 4}, {83, 5}, {89, 5}, {95, 4}, {100, 4}}};
  for (std::size_t i = 0; i < 6; ++i) PutText(b, values[i].first, values[i].second, c.values[i]);
  PutText(b, 105, 1, YesNo(c.branch));
  PutText(b, 107, 13, c.target);
  PutText(b, 121, 1, YesNo(c.returns));
  return b;
}

// The 2-byte count, then each record followed by ceil(count / 8) flag bytes.
inline std::vector<std::uint8_t> FileBytes(std::uint16_t conferences,
                                           const std::vector<std::vector<std::uint8_t>>& records,
                                           const std::vector<std::vector<std::uint8_t>>& flags) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(conferences & 0xFF),
                                static_cast<std::uint8_t>(conferences >> 8)};
  const std::size_t f = (conferences + 7u) / 8u;
  for (std::size_t i = 0; i < records.size(); ++i) {
    out.insert(out.end(), records[i].begin(), records[i].end());
    std::vector<std::uint8_t> block = i < flags.size() ? flags[i] : std::vector<std::uint8_t>{};
    block.resize(f, 0);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteQuestionSet(const std::string& path, const std::vector<QuestionFixture>& questions,
                             std::uint16_t conferences = 0) {
  std::vector<std::vector<std::uint8_t>> records, flags;
  for (const QuestionFixture& q : questions) {
    records.push_back(QuestionBytes(q));
    flags.push_back(q.flags);
  }
  WriteBytes(path, FileBytes(conferences, records, flags));
}

inline void WriteChoiceFile(const std::string& path, const std::vector<ChoiceFixture>& choices,
                            std::uint16_t conferences = 0) {
  std::vector<std::vector<std::uint8_t>> records, flags;
  for (const ChoiceFixture& c : choices) {
    records.push_back(ChoiceBytes(c));
    flags.push_back(c.flags);
  }
  WriteBytes(path, FileBytes(conferences, records, flags));
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the door around the questionnaire ----

using test::RecordingReporter;
using test::Reported;

struct QuizRig {
  QuizRig()
      : reporter(r.flags),
        displayFiles(r.display, r.input, r.files, r.flags, r.settings),
        workLog(r.files),
        answerFiles(AnswerFileLinks{state, r.flags, r.files, reporter, r.clock, caller, workLog,
                                    r.console, r.input, false}),
        cards(state, r.flags, r.files, reporter, r.display, r.clock),
        services(answerFiles, cards, state),
        quiz(r.flags, state, r.display, r.input, displayFiles, user, reporter, r.files, services) {
    caller.fullNameText = "JOHN DOE";
    user.Set(UserRecord::kName, "JOHN DOE");
    user.Set(UserRecord::kCity, "SPRINGFIELD, IL");
    user.Set(UserRecord::kDataPhone, "217-555-0100");
    user.Set(UserRecord::kHomePhone, "217-555-0199");
    user.Set(UserRecord::kComment1, "OLD ONE");
    user.Set(UserRecord::kComment2, "OLD TWO");
    r.flags.configLoaded = true;
    r.flags.classicUserMode = true;
    // As the upgrade layer opens it before the questionnaire.
    state.workLogOpen = workLog.Open("LOG.TMP") == 0;
  }

  // The question lines of the work log, in the order the questions were asked.
  std::vector<std::string> Asked() const {
    std::vector<std::string> asked;
    const std::string log = ReadText("LOG.TMP");
    const std::string mark = "\nQ: ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const std::size_t from = at + mark.size();
      asked.push_back(log.substr(from, log.find("\r\n", from) - from));
    }
    return asked;
  }

  // What the caller types, each answer ended by Enter. A caller who is asked for more than
  // the script holds hangs up an hour later, which ends the call.
  void Answers(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) r.Type(a + "\r");
    r.waiter.HangUpAt(r.clock.MonotonicMs() + 3'600'000);
  }

  // The main flow's question loop from the first set.
  void Run(std::string_view firstSet) {
    state.questionSetName = firstSet;
    quiz.LoadQuestionSet();
    while (state.questionPosition <= state.questions.Count() && !r.flags.logoffRequested &&
           !r.flags.errorLogged && r.flags.noFailure)
      quiz.AskNextQuestion();
  }

  // A conference set of `bytes` bytes, as locating the user file leaves it (bit 0 set).
  void MakeConferenceSet(std::uint16_t bytes) {
    state.conferenceSetSize = bytes;
    state.conferenceSet.assign(bytes, 0);
    state.conferenceSet[0] = 1;
    state.conferenceSetExists = true;
  }

  // Puts a record into the working copy, as the question loop fetches it.
  void SetQuestion(const QuestionFixture& q) {
    const std::vector<std::uint8_t> bytes = QuestionBytes(q);
    std::copy(bytes.begin(), bytes.end(), state.currentQuestion.data());
  }

  inputrig::InputRig r;
  QuestionnaireState state;
  RecordingReporter reporter;
  CallerValues caller;
  UserRecord user;
  DisplayFiles displayFiles;
  WorkLog workLog;
  AnswerFiles answerFiles;
  CardChecker cards;
  AnswerFileServices services;
  Questionnaire quiz;
};

// How often a text occurs in another.
inline int Occurrences(std::string_view text, std::string_view pattern) {
  int n = 0;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, at + pattern.size()))
    ++n;
  return n;
}

}  // namespace qg::quiztest
