/*
 * Holds a product's version together with its id, year range and release stage, checks the stage
 * rules when an instance is built, orders versions, and converts them to and from display text.
 * The constructor refuses combinations the rest relies on: a nonzero number needs kind Release and
 * an even build. toString builds its result from three parts: the version digits, an optional
 * build part, and a stage name from releaseKindName or shortReleaseKindName. parse reads the style
 * 1 form back through a regular expression and turns a constructor refusal into a null result.
 */
#include "zor/productversion.h"

#include <QRegularExpression>
#include <QString>

#include "host/utf8.h"
#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

// File name handed to raise with each internal error of the constructor.
constexpr const char* kFile = "productversion";

// Candidates and finals (nonzero number) need an even build, and toString leaves the build part
// out for them.
bool isEven(std::uint8_t build) { return build % 2 == 0; }

// Lone surrogates become U+FFFD so that the regular-expression engine accepts the text; they
// can never be part of a match. codePointAt steps over a valid pair.
QString toMatchableQString(const WString& text) {
  WString copy = text;
  for (std::size_t i = 0; i < copy.size(); ++i)
    if (host::isSurrogate(host::codePointAt(copy.data(), copy.size(), i))) copy[i] = u'\uFFFD';
  return QString::fromStdU16String(copy);
}

}  // namespace

ProductVersion::ProductVersion(std::int16_t id, const Vrmbc& vrmbc, std::uint16_t firstYear, std::uint16_t lastYear,
                               std::int32_t releaseKind, std::int32_t number)
    : id_(id), vrmbc_(vrmbc), firstYear_(firstYear), lastYear_(lastYear), releaseKind_(releaseKind), number_(number) {
  // Kinds other than Release carry number 0; for example Beta with number 1 raises.
  if (number != 0 && releaseKind != Release)
    raise(MSG_InternalError30, FNC_ProductVersion, CLS_ProductVersion, kFile, 41, nullptr, nullptr,
          logtype::InternalError);
  // A candidate or final needs an even build: 1.4.0 build 24 with number 100 passes, while build
  // 23 raises.
  if (number != 0 && !isEven(vrmbc.getBuild()))
    raise(MSG_InternalError31, FNC_ProductVersion, CLS_ProductVersion, kFile, 43, nullptr, nullptr,
          logtype::InternalError);
  if (firstYear > lastYear)
    raise(MSG_InternalError28, FNC_ProductVersion, CLS_ProductVersion, kFile, 45, nullptr, nullptr,
          logtype::InternalError);
}

bool ProductVersion::operator==(const ProductVersion& other) const {
  return vrmbc_ == other.vrmbc_ && releaseKind_ == other.releaseKind_ && number_ == other.number_;
}

bool ProductVersion::operator<(const ProductVersion& other) const {
  // Versions are ordered by version first, then by kind (PreAlpha 0 to Release 3), then by number.
  // On one version, gamma (0) therefore comes before RC1 to RC3 and before the final (100). Only
  // Vrmbc's < and == are needed.
  if (vrmbc_ < other.vrmbc_) return true;
  if (!(vrmbc_ == other.vrmbc_)) return false;
  if (releaseKind_ != other.releaseKind_) return releaseKind_ < other.releaseKind_;
  return number_ < other.number_;
}

bool ProductVersion::isReleaseCandidateOrFinal() const {
  return releaseKind_ == Release && isEven(vrmbc_.getBuild()) &&
         (number_ == 1 || number_ == 2 || number_ == 3 || number_ == FinalNumber);
}

WString ProductVersion::releaseKindName(std::int32_t releaseKind, std::int32_t number) {
  const char16_t* name = u"";
  switch (releaseKind) {
    case PreAlpha: name = u"Pre-alpha"; break;
    case Alpha: name = u"Alpha"; break;
    case Beta: name = u"Beta"; break;
    // Under Release only numbers 0 to 3 have a name; the final (100) and any other number get an
    // empty name, which leaves only the untranslated mark.
    case Release:
      if (number == 0) name = u"Gamma";
      else if (number == 1) name = u"Release Candidate 1";
      else if (number == 2) name = u"Release Candidate 2";
      else if (number == 3) name = u"Release Candidate 3";
      break;
    default: break;
  }
  return untranslatedMark() + name;
}

WString ProductVersion::shortReleaseKindName(std::int32_t releaseKind, std::int32_t number) {
  const char16_t* name = u"";
  // Pre-alpha has no short form and yields only the mark, as unknown kinds do.
  switch (releaseKind) {
    case Alpha: name = u"\u03B1"; break;
    case Beta: name = u"\u03B2"; break;
    case Release:
      if (number == 0) name = u"\u03B3";
      else if (number == 1) name = u"RC1";
      else if (number == 2) name = u"RC2";
      else if (number == 3) name = u"RC3";
      break;
    default: break;
  }
  return untranslatedMark() + name;
}

WString ProductVersion::toString(std::int32_t style) const {
  // n holds the first three parts of the version, e.g. "1.4.0"; the build is added separately.
  WString n = StringConverter::format(u"%1.%2.%3", StringConverter::toWString(vrmbc_.getVersion()),
                                      StringConverter::toWString(vrmbc_.getRelease()),
                                      StringConverter::toWString(vrmbc_.getModification()));
  WString buildPattern;
  WString kind;
  WString layout;
  // Style 0 puts the stage before the build (layout %1%3%2), e.g. "1.4.0 Beta, Build 17". Other
  // styles put the build right after the digits, e.g. "1.4.0-17 Beta".
  if (style == 0) {
    buildPattern = untranslatedMark() + u", Build %1";
    kind = releaseKindName(releaseKind_, number_);
    layout = untranslatedMark() + u"%1%3%2";
  } else {
    buildPattern = untranslatedMark() + u"-%1";
    // Style 1 keeps the long names for number 0 stages (Alpha, Beta, Gamma); candidates appear as
    // RC1 to RC3 in every style but 0.
    if (style == 1 && number_ == 0)
      kind = releaseKindName(releaseKind_, 0);
    else
      kind = shortReleaseKindName(releaseKind_, number_);
    layout = untranslatedMark() + u"%1%2%3";
  }
  kind = translate(kind);
  // The space is added after translation, so an empty stage name leaves no blank behind.
  if (!kind.empty()) kind = u" " + kind;
  // Candidates and finals drop the build, so the final 1.4.0 build 24 gets no "-24" or ", Build
  // 24" part.
  if (number_ != 0 && isEven(vrmbc_.getBuild())) buildPattern.clear();
  WString build = StringConverter::format(translate(buildPattern), StringConverter::toWString(vrmbc_.getBuild()));
  return untranslatedMark() + StringConverter::format(translate(layout), n, build, kind);
}

std::unique_ptr<ProductVersion> ProductVersion::parse(const WString& text, std::int16_t productId,
                                                      std::uint16_t firstYear, std::uint16_t lastYear) {
  // Without Unicode properties \d and \s match ASCII digits and white space only.
  static const QRegularExpression pattern(
      QStringLiteral(R"((\d+\.\d+\.\d+(?:-\d+)?)(?:\s(Pre-Alpha|Alpha|Beta|Gamma|RC1|RC2|RC3))?)"));
  // The search is not anchored: the first version anywhere in the text matches, e.g. inside "Orva
  // 1.4.0-24 RC1".
  QRegularExpressionMatch match = pattern.match(toMatchableQString(text));
  if (!match.hasMatch()) return nullptr;

  Vrmbc vrmbc = emptyVrmbc;
  vrmbc.fromString(match.captured(1).toStdU16String());

  struct Stage {
    const char16_t* word;
    std::int32_t kind;
    std::int32_t number;
  };
  static const Stage stages[] = {{u"Pre-Alpha", PreAlpha, 0}, {u"Alpha", Alpha, 0}, {u"Beta", Beta, 0},
                                 {u"Gamma", Release, 0},      {u"RC1", Release, 1}, {u"RC2", Release, 2},
                                 {u"RC3", Release, 3}};
  // Without a stage word the version counts as a final (Release, 100), so a bare "1.4.0-24" reads
  // as a final.
  std::int32_t kind = Release;
  std::int32_t number = FinalNumber;
  WString word = match.captured(2).toStdU16String();
  for (const Stage& stage : stages) {
    if (word == stage.word) {
      kind = stage.kind;
      number = stage.number;
    }
  }
  // A text the constructor would refuse (a final release with an odd build, years out of order)
  // reads as no version instead of raising out of the reader.
  try {
    return std::make_unique<ProductVersion>(productId, vrmbc, firstYear, lastYear, kind, number);
  } catch (const Exception&) {
    return nullptr;
  }
}

const ProductVersion& ProductVersion::current() {
  // Built once on the first call with id 0, an empty version and kind PreAlpha; every caller
  // shares this instance.
  static const ProductVersion version(0, emptyVrmbc, 0, 0, PreAlpha, 0);
  return version;
}

// Compares with 2, the id the module tables use for the main product.
bool ProductVersion::isCurrentMainProduct() { return current().getId() == 2; }

}  // namespace zor
