#pragma once
// Reading the sysop's question sets (.DTA) and choice files (.MNU) into the questionnaire's
// stores, each record with its own block of conference flags, and fetching a record into the
// working copy.

#include <cstdint>
#include <string>
#include <string_view>

namespace qg {

class ErrorReporter;
class FileLayer;
struct DoorFlags;
struct QuestionnaireState;

// The file name a set or choice name opens: the part before its first "." (all of it when
// there is none) followed by the extension, cut to width characters.
std::string QuestionFileName(std::string_view name, std::string_view extension, std::size_t width);

class QuestionLoader {
 public:
  // At most this many questions are kept: the question position, and the position after the
  // last question, are 16-bit numbers.
  static constexpr std::int32_t kMaxQuestions = 65534;

  QuestionLoader(FileLayer& files, ErrorReporter& reporter, DoorFlags& flags,
                 QuestionnaireState& state);

  // Loads the set named by questionSetName (with ".DTA") into the question store; the name
  // opened is stored back. A file that cannot be opened is reported, clears configLoaded and
  // leaves the store empty. A file that ends inside a record or its flags is a run-time read
  // failure (IoError), which the door turns into its fatal report. Answers whether the file
  // opened.
  bool ReadQuestionSet();
  // The same for choiceFileName (with ".MNU") and the choice store.
  bool ReadChoiceFile();

  // Copies the record at position (from 1) and its flags into the working copy; false, with
  // the working copy unchanged, when there is none or the store kept no bytes for it.
  bool FetchQuestion(std::int32_t position);
  bool FetchChoice(std::int32_t position);

  // Releases the records' flag blocks and empties the stores (before a reload, at close-down).
  void ReleaseQuestionSet();
  void ReleaseChoiceFile();

 private:
  struct Target;
  bool ReadRecords(std::string_view name, Target& target);
  bool OpenReported(std::string_view name, int* handle);

  FileLayer& files_;
  ErrorReporter& reporter_;
  DoorFlags& flags_;
  QuestionnaireState& state_;
};

}  // namespace qg
