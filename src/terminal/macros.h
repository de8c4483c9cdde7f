#pragma once
// The display language's expander: colour macros, information macros, control macros, @X
// colour codes, $IFMEMBER-n and the seven message parameters.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dosfile/message_params.h"
#include "terminal/macro_source.h"
#include "terminal/terminal_state.h"
#include "util/clock.h"

namespace qg {

// What the expander makes happen around it while it expands (the action macros and the
// colour macros act during expansion, before any of the text is shown).
class MacroActions {
 public:
  virtual ~MacroActions() = default;
  // ColorCode of the colour table: the escape text (empty when colour is off); it also becomes
  // currentColor.
  virtual std::string ColorCode(int index) = 0;
  virtual void Beep() = 0;
  // The "Press (Enter) to continue:" prompt, run at once (@WAIT@).
  virtual void WaitForEnter() = 0;
  // @MORE@ clears the local screen's cursorMoved.
  virtual void ClearCursorMoved() = 0;
  // The local screen's current text attribute (@X00 remembers it).
  virtual std::uint8_t LocalAttribute() = 0;
  // The capture file is open and the caller has a language: texts beginning with "{" are kept
  // as they are.
  virtual bool KeepBraceTexts() = 0;
};

// The escape text of one colour code @Xbf given as its four characters ("@X1F"): empty when a
// code character is not 0-9 or A-F. @X00 and @XFF are not handled here (see MacroExpander).
std::string_view ColorCodeEscape(std::string_view code);

// The escape text of one attribute, in a block of sixteen bytes (the text, then its length), so
// that it can be copied as one block.
struct EscapeText {
  char bytes[15] = {};
  std::uint8_t length = 0;
};
static_assert(sizeof(EscapeText) == 16);
// The 256 escapes by attribute, made when the program is built: ANSI art converts a colour code
// every few characters.
extern const std::array<EscapeText, 256> kAttributeEscapes;
// The value of each character in a colour code (0-9 and A-F give 0-15, and ":" to "@" the 3 to 9
// that the same arithmetic gives them); 16 for any other character.
extern const std::array<std::uint8_t, 256> kCodeValues;

// The escape text of a PC text attribute (low four bits foreground, high four background).
inline std::string_view AttributeEscape(std::uint8_t attribute) {
  const EscapeText& e = kAttributeEscapes[attribute];
  return {e.bytes, e.length};
}
// Every name that expansion looks for: the table's, in its order, then the text parameters.
std::vector<std::string_view> MacroNames();
// Those of MacroNames() that text holds, in the same order, found as expansion finds them.
std::vector<std::string_view> MacroNamesIn(std::string_view text);
// Those that begin at the places signs of text (the other places are not looked at).
std::vector<std::string_view> MacroNamesIn(std::string_view text,
                                           std::span<const std::uint16_t> signs);
// Every name is a "$" or "@" followed by a character from kAfterSignFirst to kAfterSignLast: a
// digit, an upper-case letter or one of ":;<=>?@".
constexpr char kAfterSignFirst = '0';
constexpr char kAfterSignLast = 'Z';

// The first three characters of the names: whether a sign followed by two characters may begin
// one. A carriage return or "@" as the third character may begin every name of the first two (a
// display file's line drops the one, and a colour code that gives nothing may begin at the
// other); a name of two characters is begun by any third.
class NameBeginnings {
 public:
  NameBeginnings();
  bool Has(char sign, char second, char third) const {
    const unsigned s = static_cast<unsigned char>(second - kAfterSignFirst);
    if (s >= kSeconds || (sign != '$' && sign != '@')) return false;
    const unsigned t = static_cast<unsigned char>(third);
    return (thirds_[sign == '@'][s][t / 64] >> (t % 64)) & 1u;
  }

 private:
  static constexpr unsigned kSeconds = kAfterSignLast - kAfterSignFirst + 1;
  std::array<std::array<std::array<std::uint64_t, 4>, kSeconds>, 2> thirds_{};
};
const NameBeginnings& MacroNameBeginnings();
// A decimal number text passed through the thousands-separator rule.
std::string NumberWithSeparators(std::int32_t n);
// A Microsoft Binary Format double of bytes shown in K: the whole part divided by 1024,
// followed by "k", at most 8 characters, with separators (1 500 000 gives "1,464k").
std::string ByteCountText(const std::uint8_t mbf[8]);
// A YYMMDD date shown as MM-DD-YY.
std::string RecordDateText(std::string_view yymmdd);

class MacroExpander {
 public:
  MacroExpander(TerminalState& state, const MessageParams& params, const MacroSource& source,
                const Clock& clock, MacroActions& actions);

  // Expands text in place; the result is at most 255 characters. False when no macro replaced
  // anything (the text is as it was, cut to 255 characters).
  bool ExpandMacros(std::string& text);
  // The same for a text whose names can begin only at the places signs: every "$" or "@" of it
  // that may begin a name (MayBeginName) stands at one of them; the others are passed over.
  bool ExpandMacros(std::string& text, std::span<const std::uint16_t> signs);

  // The escape text of one four-character colour code, with the two special codes: @X00
  // remembers the local attribute and gives nothing, @XFF gives the remembered attribute.
  // Nothing when colour is off. The text is the expander's own and stays valid.
  std::string_view ColorCodeText(std::string_view code);
  // The same, and the attribute the text sets in attribute when the text is not empty (the text
  // is then AttributeEscape(attribute)).
  std::string_view ColorCodeText(std::string_view code, std::uint8_t& attribute) {
    // Most codes set an attribute that is neither of the two special ones: two lookups.
    if (code.size() == 4 && state_.ansiColor) {
      const unsigned background = kCodeValues[static_cast<unsigned char>(code[2])];
      const unsigned foreground = kCodeValues[static_cast<unsigned char>(code[3])];
      const unsigned value = background << 4 | foreground;
      if ((background | foreground) < 16 && value != 0x00 && value != 0xFF) {
        attribute = static_cast<std::uint8_t>(value);
        return AttributeEscape(attribute);
      }
    }
    return AnyColorCodeText(code, attribute);
  }

  // One entry of the macro table (defined with the table).
  struct Entry;

 private:
  // Either expansion: the names are looked for at the places signs, or everywhere without them.
  bool Expand(std::string& text, std::optional<std::span<const std::uint16_t>> signs);
  std::string_view AnyColorCodeText(std::string_view code, std::uint8_t& attribute);
  bool ReplaceEntry(std::string& line, const Entry& entry);
  bool ReplaceAction(std::string& line, const Entry& entry);
  bool ReplaceColorCodes(std::string& line);
  bool ReplaceIfMember(std::string& line);
  std::optional<std::string> Replacement(const Entry& entry);
  std::optional<std::string> SourceValue(Macro m) const;

  TerminalState& state_;
  const MessageParams& params_;
  const MacroSource& source_;
  const Clock& clock_;
  MacroActions& actions_;
};

}  // namespace qg
