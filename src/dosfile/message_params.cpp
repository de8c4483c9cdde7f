/*
 * Expands a report text in one working string, replacing the numbers before the texts.
 */
#include "dosfile/message_params.h"

#include "util/numbers.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {

std::string ExpandMessageParams(std::string_view text, const MessageParams& params) {
  // The input is cut before replacing, so a placeholder beyond kMaxText is dropped or left
  // incomplete and is not expanded.
  std::string line = Cut(text, kMaxText);
  ReplaceAll(line, "$5W$", GroupThousands(WordText(params.p5W)));
  ReplaceAll(line, "$6W$", GroupThousands(WordText(params.p6W)));
  ReplaceAll(line, "$7L$", GroupThousands(LongText(params.p7L)));
  ReplaceAll(line, "$8S$", GroupThousands(MbfSingleText(params.p8S)));
  ReplaceAll(line, "$2$", params.p2);
  ReplaceAll(line, "$3$", params.p3);
  ReplaceAll(line, "$4$", params.p4);
  return line;
}

}  // namespace qg
