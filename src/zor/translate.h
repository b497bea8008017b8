// Interface texts: translation, the untranslated mark and the translator's comment.
#pragma once

#include "zor/types.h"

namespace zor {

class FinalizedVrmbc;

// The untranslated mark U+E000 as a text, and the translator's comment separator "|^|".
const WString& untranslatedMark();
const WString& commentSeparator();

WString translate(const WString& text);
bool isUntranslatable(const WString& text);

void setLanguage(const WString& name, const WString& code, const FinalizedVrmbc& version);
void resetLanguage();
void addTranslation(const WString& phrase, const WString& translation);

const WString& currentLanguageName();
const WString& currentLanguageCode();
const FinalizedVrmbc& currentLanguageVersion();

}  // namespace zor
