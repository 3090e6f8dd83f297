/*
 * Stores eight independent keyboard settings for a text control, each behind a getter and a setter
 * that only assigns. TextField and TextView inherit it publicly, so callers set these directly on
 * the control. Nobody is told of a change; a reader sees the new value at its next getter call.
 */
#pragma once

// TextInputTraits: how the keyboard behaves for a text field or text view:
// its type, return key, capitalisation, correction, appearance, secure entry.
// Only recorded (there is no real keyboard); a plain holder mixed into the
// text controls. Main thread only.

namespace ui {

// The numbers match UIKit's UIKeyboardType, so add new entries at the end instead of renumbering.
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
};

enum class ReturnKeyType {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9,
  EmergencyCall = 10,
};

enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
// Not a yes/no flag: No is 1 and Yes is 2, so casting true to this type gives No.
// TextSpellCheckingType is numbered the same way.
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class TextSpellCheckingType { Default = 0, No = 1, Yes = 2 };
enum class KeyboardAppearance { Default = 0, Alert = 1 };

class TextInputTraits {
 public:
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
  TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
  TextSpellCheckingType spellCheckingType() const { return spellChecking_; }
  void setSpellCheckingType(TextSpellCheckingType type) { spellChecking_ = type; }
  KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
  void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }
  // The flag leaves the stored text alone: TextField's text() still returns the real characters,
  // and the bullets come from its displayedText().
  bool isSecureTextEntry() const { return secureTextEntry_; }
  void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }

 private:
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  // The one setting that doesn't start at its zero enumerator: an untouched control reports
  // Sentences (2), not None (0).
  TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
  TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
  TextSpellCheckingType spellChecking_ = TextSpellCheckingType::Default;
  KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
  bool enablesReturnKeyAutomatically_ = false;
  bool secureTextEntry_ = false;
};

}  // namespace ui
