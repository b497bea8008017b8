/*
 * Handles four-part version numbers (version, release, modification and build, each one byte):
 * their order, in which build 0 sorts after every build of the same modification, several text
 * forms and their parsers, and a finalized variant carrying one more number. The Vrmbc parsers
 * read into a temporary Vrmbc and copy it over *this only when every field parses. Fixed release,
 * branch and limited lists are built once on first call and queried by membership, range counts
 * and position. The check functions verify the ordering of the release list and that no release
 * lies after a branch version within its version.release series.
 */
#include "zor/vrmbc.h"

#include <algorithm>
#include <string>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

// Build 0 is the finished version: it ranks after every build.
unsigned buildRank(std::uint8_t build) { return build == 0 ? 256u : build; }

// Reads a number by the framework's parser rules; a refusal gives false.
template <class T, class Parse>
bool parseNumber(const WString& text, T& value, Parse parse) {
  try {
    // The parser signals refusal by raising a zor Exception, which becomes false with value left
    // as it was.
    value = parse(text, false);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool parseUChar(const WString& text, std::uint8_t& value) {
  return parseNumber(text, value, [](const WString& t, bool q) { return StringConverter::wstringToUChar(t, q); });
}

bool parseUInt(const WString& text, std::uint32_t& value) {
  return parseNumber(text, value, [](const WString& t, bool q) { return StringConverter::wstringToUInt(t, q); });
}

// Release is one byte, so version * 256 + release gives each version.release series its own key:
// 1.3 maps to 259 and 1.4 to 260.
std::uint32_t seriesKey(const Vrmbc& v) { return v.getVersion() * 256u + v.getRelease(); }

bool contains(const VrmbcList& list, const Vrmbc& v) { return std::find(list.begin(), list.end(), v) != list.end(); }

bool isAfterBranch(const Vrmbc& v, const VrmbcList& branches) {
  // The first branch entry whose version.release is not below v's.
  for (const Vrmbc& entry : branches) {
    if (seriesKey(entry) < seriesKey(v)) continue;
    // Assumes the branches ascend by series, so the first entry not below v's key decides. With
    // branch 1.3.3-1, v 1.3.3-2 has key 259 on both sides and is after it; v 1.4.0-77 has key 260,
    // passes every entry and gives false.
    return seriesKey(entry) == seriesKey(v) && v > entry;
  }
  return false;
}

}  // namespace

// --- Vrmbc ----------------------------------------------------------------

bool Vrmbc::operator<(const Vrmbc& other) const {
  if (version_ != other.version_) return version_ < other.version_;
  if (release_ != other.release_) return release_ < other.release_;
  if (modification_ != other.modification_) return modification_ < other.modification_;
  // With equal version, release and modification, 1.3.0-227 ranks 227 and 1.3.0 ranks 256, so the
  // build-0 version is the greater.
  return buildRank(build_) < buildRank(other.build_);
}

WString Vrmbc::toString() const {
  WString text = StringConverter::toWString(version_) + u"." + StringConverter::toWString(release_) + u"." +
                 StringConverter::toWString(modification_);
  // A build of 0 is written without a dash, so 1.3.0 and 1.3.0-46 are distinct forms.
  if (build_ != 0) text += u"-" + StringConverter::toWString(build_);
  return text;
}

bool Vrmbc::fromString(const WString& text) {
  std::size_t firstDot = text.find(u'.');
  if (firstDot == WString::npos) return false;
  WString releaseText;
  WString modificationText = u"0";
  WString buildText = u"0";
  // Modification and build default to "0", so "1.3" gives 1.3.0. A dash is looked for only after
  // the second dot, so in "1.3-5" the release text "3-5" goes to the parser as it stands.
  std::size_t secondDot = text.find(u'.', firstDot + 1);
  if (secondDot == WString::npos) {
    releaseText = text.substr(firstDot + 1);
  } else {
    releaseText = text.substr(firstDot + 1, secondDot - firstDot - 1);
    std::size_t dash = text.find(u'-', secondDot + 1);
    if (dash == WString::npos) {
      modificationText = text.substr(secondDot + 1);
    } else {
      modificationText = text.substr(secondDot + 1, dash - secondDot - 1);
      buildText = text.substr(dash + 1);
    }
  }
  Vrmbc read;
  // Every field must parse before *this is replaced; the byte parser bounds each field.
  if (!parseUChar(text.substr(0, firstDot), read.version_) || !parseUChar(releaseText, read.release_) ||
      !parseUChar(modificationText, read.modification_) || !parseUChar(buildText, read.build_))
    return false;
  *this = read;
  return true;
}

WString Vrmbc::toDottedString() const {
  // Always four fields, build 0 included, unlike toString.
  return StringConverter::toWString(version_) + u"." + StringConverter::toWString(release_) + u"." +
         StringConverter::toWString(modification_) + u"." + StringConverter::toWString(build_);
}

bool Vrmbc::fromDottedString(const WString& text) {
  std::vector<WString> parts;
  StringConverter::split(text, u".", parts);
  Vrmbc read;
  // Exactly four parts are required, so "1.3.0" and "1.3.0.1.2" are refused.
  if (parts.size() != 4 || !parseUChar(parts[0], read.version_) || !parseUChar(parts[1], read.release_) ||
      !parseUChar(parts[2], read.modification_) || !parseUChar(parts[3], read.build_))
    return false;
  *this = read;
  return true;
}

WString Vrmbc::toDisplayString(std::int32_t detail, const WString& extra) const {
  WString x = translate(extra);
  WString text = StringConverter::toWString(version_) + u"." + StringConverter::toWString(release_);
  // The dot after version.release appears only when something follows it: extra text, the
  // modification, or both.
  if (!x.empty() || detail != 0) text += u".";
  text += x;
  // Detail 0 stops at version.release plus extra, and detail 1 adds the modification. Any other
  // value also adds the translated dash and the build when the build is nonzero, so 1.3.0-46 at
  // detail 2 with empty extra gives 1.3.0, the translated dash and 46.
  if (detail != 0) {
    text += StringConverter::toWString(modification_);
    if (detail != 1 && build_ != 0) text += translate(untranslatedMark() + u"-") + StringConverter::toWString(build_);
  }
  return untranslatedMark() + text;
}

// --- FinalizedVrmbc -------------------------------------------------------

FinalizedVrmbc::FinalizedVrmbc(const Vrmbc& vrmbc, std::uint32_t finalization)
    : Vrmbc(vrmbc), finalization_(finalization) {
  // A finalization number is allowed only on a version with a nonzero build; construction raises
  // otherwise.
  validate();
}

FinalizedVrmbc& FinalizedVrmbc::operator=(const FinalizedVrmbc& other) {
  Vrmbc::operator=(other);
  finalization_ = other.finalization_;
  validate();
  return *this;
}

void FinalizedVrmbc::validate() const {
  // A nonzero finalization_ with a zero build_ is the one refused combination; finalization 0
  // passes with any build.
  if (finalization_ != 0 && build_ == 0) raise(MSG_VrmbcFinalizedNotCompleted, FNC_validate, CLS_Vrmbc, "vrmbc", 61);
}

WString FinalizedVrmbc::toStringWithFlag() const {
  WString text = toString();
  // The finalization is shown only when both build and finalization are nonzero, as in 1.3.0-46-2.
  if (build_ != 0 && finalization_ != 0) text += u"-" + StringConverter::toWString(finalization_);
  return text;
}

bool FinalizedVrmbc::fromStringWithFlag(const WString& text) {
  WString versionText = text;
  std::uint32_t finalization = 0;
  std::size_t firstDash = text.find(u'-');
  // Only a second dash introduces the finalization: "1.3.0-46-2" splits into "1.3.0-46" and 2,
  // while "1.3.0-46" keeps finalization 0.
  std::size_t secondDash = firstDash == WString::npos ? WString::npos : text.find(u'-', firstDash + 1);
  if (secondDash != WString::npos) {
    if (!parseUInt(text.substr(secondDash + 1), finalization)) return false;
    versionText = text.substr(0, secondDash);
  }
  Vrmbc read;
  if (!read.fromString(versionText)) return false;
  Vrmbc::operator=(read);
  finalization_ = finalization;
  try {
    // validate() refuses "1.3.0-0-2", which has build 0 with finalization 2, and its raise is
    // turned into false.
    validate();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// --- Version lists --------------------------------------------------------

const VrmbcList& releaseVrmbcList() {
  // Built once on first call; checkReleaseList expects it to ascend strictly by operator<.
  static const VrmbcList list{
      {0, 81, 0, 0},  {0, 82, 0, 0},  {0, 83, 0, 0},   {0, 84, 0, 0},   {1, 0, 0, 0},    {1, 1, 0, 0},   {1, 2, 0, 0},
      {1, 2, 1, 0},   {1, 3, 0, 46},  {1, 3, 0, 173},  {1, 3, 0, 209},  {1, 3, 0, 216},  {1, 3, 0, 219}, {1, 3, 0, 223},
      {1, 3, 0, 227}, {1, 3, 2, 25},  {1, 4, 0, 77},   {1, 4, 0, 161},  {1, 4, 0, 167}};
  return list;
}

const VrmbcList& branchVrmbcList() {
  static const VrmbcList list{{1, 3, 3, 1}};
  return list;
}

const VrmbcList& limitedVrmbcList() {
  static const VrmbcList list{{1, 3, 0, 42}, {1, 3, 0, 43}, {1, 3, 0, 44}};
  return list;
}

std::int32_t countInRange(const Vrmbc* list, std::int32_t count, const Vrmbc& from, bool includeFromSeries,
                          const Vrmbc& to, bool includeToSeries) {
  // The list must ascend: entries below from are skipped, and counting stops at the first entry
  // above to.
  std::int32_t at = 0;
  while (at < count && list[at] < from) ++at;
  std::int32_t result = 0;
  for (; at < count && list[at] <= to; ++at) {
    const Vrmbc& entry = list[at];
    // The test against from comes first, so when from and to share a series only includeFromSeries
    // applies. On the release list, from 1.3.0-46 to 1.4.0-77 spans nine entries, and each is
    // sorted into from's group, to's group or neither.
    if (entry.hasSameVersionRelease(from)) {
      if (includeFromSeries) ++result;
    } else if (entry.hasSameVersionRelease(to)) {
      if (includeToSeries) ++result;
    } else {
      ++result;
    }
  }
  return result;
}

std::int32_t countReleaseVersionsInRange(const Vrmbc& from, bool includeFromSeries, const Vrmbc& to,
                                         bool includeToSeries) {
  const VrmbcList& list = releaseVrmbcList();
  return countInRange(list.data(), static_cast<std::int32_t>(list.size()), from, includeFromSeries, to,
                      includeToSeries);
}

std::int32_t countBranchVersionsInRange(const Vrmbc& from, bool includeFromSeries, const Vrmbc& to,
                                        bool includeToSeries) {
  const VrmbcList& list = branchVrmbcList();
  return countInRange(list.data(), static_cast<std::int32_t>(list.size()), from, includeFromSeries, to,
                      includeToSeries);
}

std::int32_t releaseIndex(const Vrmbc& v) {
  std::int32_t index = 0;
  for (const Vrmbc& entry : releaseVrmbcList()) {
    // Counts the leading entries not above v: for 1.0.0 the four 0.8x entries and 1.0.0 itself
    // give 5. The count is a position only because the list ascends.
    if (!(entry <= v)) break;
    ++index;
  }
  return index;
}

bool isReleaseVersion(const Vrmbc& v) { return contains(releaseVrmbcList(), v); }
bool isBranchVersion(const Vrmbc& v) { return contains(branchVrmbcList(), v); }

bool isAfterBranchVersion(const Vrmbc& v) { return isAfterBranch(v, branchVrmbcList()); }

bool isLimitedVersion(const Vrmbc& v) {
  const VrmbcList& list = limitedVrmbcList();
  // A v above the last limited entry is refused before the linear search.
  return !list.empty() && v <= list.back() && contains(list, v);
}

bool checkReleaseList() { return checkReleaseList(releaseVrmbcList()); }

bool checkReleaseList(const VrmbcList& releases) {
  // The first release must be above emptyVrmbc and each next one strictly greater, so a duplicate
  // fails.
  if (releases.empty() || !(releases.front() > emptyVrmbc)) return false;
  for (std::size_t i = 1; i < releases.size(); ++i)
    if (!(releases[i - 1] < releases[i])) return false;
  return true;
}

bool checkReleaseListAgainstBranch() { return checkReleaseListAgainstBranch(releaseVrmbcList(), branchVrmbcList()); }

bool checkReleaseListAgainstBranch(const VrmbcList& releases, const VrmbcList& branches) {
  for (const Vrmbc& entry : releases)
    if (isAfterBranch(entry, branches)) return false;
  return true;
}

// Always succeeds; no property of the branch list is checked.
bool checkBranchList() { return true; }

}  // namespace zor
