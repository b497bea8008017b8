/*
 * Keeps one process-wide current language (name, code, version and phrase map) and translates
 * texts through it. setLanguage replaces the first three and empties the map, so any
 * addTranslation calls must come after it. translate strips the mark from marked texts, looks the
 * rest up exactly as given, and otherwise drops a translator's comment.
 */
#include "zor/translate.h"

#include <map>

#include "zor/vrmbc.h"

namespace zor {

namespace {

struct Language {
  WString name = u"English";
  WString code = u"en";
  FinalizedVrmbc version;
  std::map<WString, WString> phrases;
};

// Never destroyed: worker threads may still translate while the process exits.
Language& language() {
  static Language& state = *new Language;
  return state;
}

}  // namespace

const WString& untranslatedMark() {
  static const WString& mark = *new WString(1, untranslatedMarkChar);
  return mark;
}

const WString& commentSeparator() {
  static const WString& separator = *new WString(u"|^|");
  return separator;
}

bool isUntranslatable(const WString& text) { return !text.empty() && text[0] == untranslatedMarkChar; }

WString translate(const WString& text) {
  // A marked text loses only its first unit and is never looked up.
  if (isUntranslatable(text)) return text.substr(1);
  const auto& phrases = language().phrases;
  if (auto found = phrases.find(text); found != phrases.end()) return found->second;
  // Unknown text: "Open|^|menu" returns "Open". The lookup above uses the whole text, comment
  // included.
  std::size_t comment = text.find(commentSeparator());
  return comment == WString::npos ? text : text.substr(0, comment);
}

void setLanguage(const WString& name, const WString& code, const FinalizedVrmbc& version) {
  Language& state = language();
  state.name = name;
  state.code = code;
  state.version = version;
  state.phrases.clear();
}

void resetLanguage() { setLanguage(u"English", u"en", FinalizedVrmbc()); }

void addTranslation(const WString& phrase, const WString& translation) {
  // emplace keeps the first translation of a phrase, so a repeated phrase does not replace it.
  language().phrases.emplace(phrase, translation);
}

const WString& currentLanguageName() { return language().name; }
const WString& currentLanguageCode() { return language().code; }
const FinalizedVrmbc& currentLanguageVersion() { return language().version; }

}  // namespace zor
