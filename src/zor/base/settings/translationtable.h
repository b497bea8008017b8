// The settings record of one interface language: its phrases and their translations.
#pragma once

#include "zor/base/settings/structured.h"
#include "zor/vrmbc.h"

namespace zor::base {

// Stored keys: "Language Code" (WString), "Language" (WString, the display name), "Version" (WString,
// the version with its finalization, "1.4.1-53-2") and "Table" (an array whose identifiers may repeat;
// each element an array of WStrings "Phrase" and "Translation").
class TranslationTable : public Structured {
  ZOR_IDENTITY(classid::TranslationTable, u"TranslationTable", Structured)
 public:
  TranslationTable();
  TranslationTable(const WString& languageCode, const WString& language, const FinalizedVrmbc& version);
  TranslationTable(const TranslationTable& source, bool copyElements, CloneContext* cloneContext);
  ~TranslationTable() override;

  ZOR_ARRAY_CREATE_CLONE(TranslationTable)

  // Adds the three texts and an empty "Table" that allows repeated identifiers; then tracking on.
  virtual void initialise(const WString& languageCode, const WString& language, const FinalizedVrmbc& version);

  WString getLanguageCode() const;
  WString getLanguage() const;
  // "'[%1|Version]' is not a valid version." when the stored text does not read.
  FinalizedVrmbc getVersion() const;

  // Makes this the current language: the translations installed before are dropped, then every phrase
  // of "Table" is installed; of a phrase listed twice the later translation counts. The whole table is
  // read first, so that a malformed one changes nothing.
  virtual void activate();
};

}  // namespace zor::base
