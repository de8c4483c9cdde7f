// TranslateAnswer: the per-prompt translation file, which can also ask for a display file.
#include "dosfile/fatal.h"
#include "dosfile/file_layer.h"
#include "dosfile/text_file.h"
#include "terminal/display.h"
#include "terminal/hooks.h"
#include "terminal/input.h"
#include "terminal/translation_line.h"
#include "util/strings.h"

namespace qg {

void Input::TranslateAnswer(std::string_view name) {
  NextAnswer();
  if (!state().currentAnswer.empty() && !name.empty()) {
    const std::string fileName = TranslationFileName(name);
    std::string translation;
    if (!fileName.empty() && FindTranslation(fileName, translation)) {
      if (host().CaptureOpen()) {
        host().WriteCapture("[xlat: from=" + state().currentAnswer.str() + " to=" + translation +
                            " " + state().stackedAnswers.str() + "]\r\n");
      }
      if (auto file = TakeDisplayRequest(translation)) {
        if (displayRequest_) displayRequest_(*file);
        if (state().lineCount >= 1000) PressEnter();
      }
      state().currentAnswer = translation;
    }
  }
  PushBackAnswer();
}

// The file for the caller's language when there is one, else the plain one; empty when
// neither exists.
std::string Input::TranslationFileName(std::string_view name) {
  const std::string language = TrimmedRight(host().LanguageExt());
  std::string withLanguage = std::string(name) + language;
  if (!language.empty() && files_.dos_exists(withLanguage)) return withLanguage;
  if (files_.dos_exists(name)) return std::string(name);
  return {};
}

// The translation of currentAnswer: the first line for a security level the caller has whose
// word is the answer.
bool Input::FindTranslation(const std::string& fileName, std::string& translation) {
  TextFile file = files_.dos_assign(fileName);
  // The file was just found; one that cannot be read is a broken installation.
  if (const int result = file.OpenForReading(); result != 0) {
    fatal_.CantOpen(static_cast<std::uint16_t>(result));
  }
  std::string text;
  while (file.ReadLine(text, kMaxTranslationLine)) {
    const auto line = ParseTranslationLine(text);
    if (line && line->minSecurity <= settings_.currentSecurity &&
        line->word == state().currentAnswer.str()) {
      translation = line->translation;
      return true;
    }
  }
  return false;
}

}  // namespace qg
