// The line editor over arbitrary key streams from the caller or the node's keyboard: it always
// ends (the caller hangs up after the stream), never crashes, and never gives back a line
// longer than asked (the single character 227 of a lost caller aside).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/input_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t maxLength = data[0];
  const std::uint8_t switches = data[1];
  const bool echo = switches & 1;
  const bool enterWhenFull = switches & 2;
  const bool fromKeyboard = switches & 16;

  qg::inputrig::InputRig r;
  r.settings.allowEscInInput = switches & 4;
  r.state.ansiColor = switches & 8;
  std::int64_t at = 0;
  for (std::size_t i = 2; i < size; ++i, at += 100) {
    const std::string key(1, static_cast<char>(data[i]));
    if (fromKeyboard) {
      r.waiter.LocalKeysAt(at, key);
    } else {
      r.waiter.CallerTypesAt(at, key);
    }
  }
  r.waiter.HangUpAt(at + 1000);

  qg::Text<255> text;
  r.input.InputLine(text, maxLength, echo, enterWhenFull);
  if (text.size() > maxLength && text.str() != "\xe3") std::abort();
  return 0;
}
