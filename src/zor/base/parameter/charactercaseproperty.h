// The character-case rule that text, character and path parameters apply to what they store.
#pragma once

#include <cstdint>
#include <string>

#include "zor/iid.h"
#include "zor/types.h"

namespace zor::base {

class Array;

// A mix-in holding the rule: keep the case as entered, upper case or lower case. Case mapping is the
// framework's locale-free simple mapping, character by character; characters beyond U+FFFF keep their
// case. Stored under "characterCase" (Int).
class CharacterCaseProperty {
 public:
  static constexpr std::int32_t Keep = 0;
  static constexpr std::int32_t Upper = 1;
  static constexpr std::int32_t Lower = 2;

  explicit CharacterCaseProperty(std::int32_t characterCase) : characterCase_(characterCase) {}
  CharacterCaseProperty(const CharacterCaseProperty&) = default;
  CharacterCaseProperty& operator=(const CharacterCaseProperty&) = delete;
  virtual ~CharacterCaseProperty();

  // A different rule is stored and handed to onCharacterCaseChanged("characterCase", originator).
  virtual void setCharacterCase(std::int32_t mode, const Iid& originator);
  // What the owner does when the rule changed: bring its default into shape and announce `key`.
  virtual void onCharacterCaseChanged(const WString& key, const Iid& originator) = 0;

  std::int32_t getCharacterCase() const { return characterCase_; }

  // Keep leaves the text; Upper maps it to upper case, any other rule to lower case. True when the
  // text changed. Narrow text is UTF-8.
  bool applyCharacterCase(WString& text) const;
  bool applyCharacterCase(std::string& text) const;

 protected:
  void writeCharacterCase(Array& array) const;
  // The stored rule, Keep when absent; a value of 3 or more reads as Keep.
  static std::int32_t readCharacterCase(const Array& array);
  // Takes a rule read by readCharacterCase, without notification.
  void restoreCharacterCase(std::int32_t characterCase) { characterCase_ = characterCase; }

 private:
  std::int32_t characterCase_;
};

}  // namespace zor::base
