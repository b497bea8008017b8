/*
 * Keeps one interface language as keyed fields of a Structured record and can install that
 * language as the current one. The three-argument constructor fills the record through initialise.
 * Each getter reads a single field under a read lock. activate reads the whole table under one
 * lock and calls setLanguage and addTranslation only after that lock is released.
 */
#include "zor/base/settings/translationtable.h"

#include <map>

#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/translationtable";

constexpr const char16_t* languageCodeKey = u"Language Code";
constexpr const char16_t* languageKey = u"Language";
constexpr const char16_t* versionKey = u"Version";
constexpr const char16_t* tableKey = u"Table";

}  // namespace

TranslationTable::TranslationTable() = default;

TranslationTable::TranslationTable(const WString& languageCode, const WString& language,
                                   const FinalizedVrmbc& version) {
  // The qualified call names this class's initialise explicitly; during construction a derived
  // override would not be reached in any case.
  TranslationTable::initialise(languageCode, language, version);
}

TranslationTable::TranslationTable(const TranslationTable& source, bool copyElements, CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

TranslationTable::~TranslationTable() = default;

void TranslationTable::initialise(const WString& languageCode, const WString& language,
                                  const FinalizedVrmbc& version) {
  addWString(languageCodeKey, languageCode, noNotification);
  addWString(languageKey, language, noNotification);
  addWString(versionKey, version.toStringWithFlag(), noNotification);
  SmartPointer<Array> table(new Array());
  table->allowDuplicateIds();
  addArray(tableKey, table, noNotification);
  setModified();
}

WString TranslationTable::getLanguageCode() const {
  ReadLock lock(*this);
  return getWString(languageCodeKey);
}

WString TranslationTable::getLanguage() const {
  ReadLock lock(*this);
  return getWString(languageKey);
}

FinalizedVrmbc TranslationTable::getVersion() const {
  ReadLock lock(*this);
  // The text must read back with its finalization flag, in the form initialise writes through
  // toStringWithFlag; otherwise an exception is raised rather than a default version being
  // returned.
  const WString text = getWString(versionKey);
  FinalizedVrmbc version;
  if (!version.fromStringWithFlag(text)) {
    raise(MSG_InvalidVersionText, FNC_getVersion, CLS_TranslationTable, kFile, 142,
          std::make_unique<LogArguments>(text));
  }
  return version;
}

void TranslationTable::activate() {
  WString code;
  WString language;
  FinalizedVrmbc version;
  // Keying by phrase makes a phrase that repeats in the table keep the translation of its last
  // entry, and the phrases are installed in the map's sorted order, not in table order.
  std::map<WString, WString> translations;
  {
    ReadLock lock(*this);
    const SmartPointer<Array> table = getArray(tableKey);
    // getVersion can raise here, while nothing of the current language has been touched yet.
    version = getVersion();
    code = getWString(languageCodeKey);
    language = getWString(languageKey);
    // Every entry is expected to hold both a "Phrase" and a "Translation" text; a malformed entry
    // ends the read before setLanguage runs.
    for (std::uint32_t i = 0; i < table->size(); ++i) {
      const SmartPointer<Array> entry = table->getArray(i);
      translations[entry->getWString(u"Phrase")] = entry->getWString(u"Translation");
    }
  }
  // The read lock's scope ended above, so the language switch and the installs run without it.
  setLanguage(language, code, version);
  for (const auto& [phrase, translation] : translations) addTranslation(phrase, translation);
}

}  // namespace zor::base
