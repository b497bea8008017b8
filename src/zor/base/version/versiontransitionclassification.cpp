/*
 * Decides whether a version transition may follow an earlier one of the same class, using a table
 * parsed once from text rows. The new record's kind picks the row and the predecessor's kind picks
 * the column; the last column says whether the two may lie in different release slots. classify
 * runs a birth check when there is no predecessor, otherwise the table lookup and then the
 * release-slot check. Each failure carries both dumps as its comment.
 */
#include "zor/base/version/versiontransitionclassification.h"

#include <array>
#include <string_view>

#include "zor/base/records.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/versiontransitionclassification";

// One row per group of kinds; column i is the character at 4i+2, '.' forbids.
constexpr std::array<std::string_view, 8> rowTexts{
    "| . : . : . : . : . : . | . : . : . : . : . : . : . | V |",  // Birth
    "| * : * : . : * : * : . | . : . : . : . : . : . : . | . |",  // Rebirth
    "| . : . : . : . : . : . | . : . : . : . : . : . : . |{V}|",  // Birth (ref)
    "| V : V : V : V : V : V | V : V : V : V : V : V : V | V |",  // Transition, Limited, Read, Write
    "| . : . : . : V : V : . | . : . : . : . : . : . : . | . |",  // Retransition
    "| . : . :{V}: . : . :{V}| . : . :{V}: . :{V}: . :{V}|{V}|",  // Transition, Limited and Write (ref)
    "| . : . : . : . : . : . | V : V : . : . : . : . : . | . |",  // Relimited
    "| . : . :{V}: . : . :{V}| . : . :{V}:{V}:{V}: . :{V}|{V}|",  // Read (ref)
};

// The row of each kind.
constexpr std::array<std::size_t, transitionkind::Count> rowOfKind{0, 1, 3, 4, 3, 6, 3, 3, 2, 5, 5, 7, 5};
// The column of each predecessor kind.
constexpr std::array<std::int32_t, transitionkind::Count> columnOfKind{0, 1, 3, 4, 6, 7, 9, 11, 2, 5, 8, 10, 12};

// The global column is the last one, so a table row has 14 cells, numbered 0 to 13.
constexpr std::size_t columnCount = VersionTransitionClassification::globalColumn + 1;
using Table = std::array<std::array<bool, columnCount>, rowTexts.size()>;

// Each cell of a row text is four characters wide, with its mark at offset 2. A 57-character row
// gives (57 - 4) / 4 + 1 = 14 columns, and column 13 is read at character 54. Any mark other than
// '.' allows, so "V" and "{V}" read the same.
Table readTable() {
  Table table{};
  for (std::size_t row = 0; row < rowTexts.size(); ++row) {
    std::string_view text = rowTexts[row];
    const std::size_t columns = (text.size() - 4) / 4 + 1;
    for (std::size_t column = 0; column < columns && column < columnCount; ++column)
      table[row][column] = text[4 * column + 2] != '.';
  }
  return table;
}

// A function-local static, so the text is parsed once, on first use, and every later lookup shares
// the result.
const Table& table() {
  static const Table read = readTable();
  return read;
}

bool isKnownKind(std::int32_t kind) { return kind >= 0 && kind < transitionkind::Count; }

WString comment(const VersionTransition& record, const VersionTransition* predecessor) {
  WString text = record.dumpText();
  if (predecessor != nullptr) text += u"after\r\n" + predecessor->dumpText();
  return text;
}

}  // namespace

// The -1 makes isAllowed reject an unknown predecessor kind, so classify then raises the order
// failure.
std::int32_t VersionTransitionClassification::columnOf(std::int32_t kind) {
  return isKnownKind(kind) ? columnOfKind[static_cast<std::size_t>(kind)] : -1;
}

bool VersionTransitionClassification::isAllowed(std::int32_t kind, std::int32_t column) {
  // The bounds checks come first, so an unknown kind or an out-of-range column answers false
  // instead of indexing past the arrays.
  if (!isKnownKind(kind) || column < 0 || column > globalColumn) return false;
  return table()[rowOfKind[static_cast<std::size_t>(kind)]][static_cast<std::size_t>(column)];
}

void VersionTransitionClassification::classify(const VersionTransition& record,
                                               const VersionTransition* predecessor) {
  // With no predecessor only the kind is checked.
  if (predecessor == nullptr) {
    checkBirth(record);
    return;
  }
  if (!isAllowed(record.kind, columnOf(predecessor->kind)))
    raiseTransitionFailure(MSG_InvalidTransitionOrder, FNC_classify, CLS_VersionTransitionClassification, kFile, 64,
                           comment(record, predecessor));
  checkGlobal(record, *predecessor);
}

void VersionTransitionClassification::checkBirth(const VersionTransition& record) {
  if (record.kind != transitionkind::Birth)
    raiseTransitionFailure(MSG_TransitionWithoutBirth, FNC_checkBirth, CLS_VersionTransitionClassification, kFile, 77,
                           comment(record, nullptr));
}

void VersionTransitionClassification::checkGlobal(const VersionTransition& record,
                                                  const VersionTransition& predecessor) {
  // Both conditions are needed. A row that allows the global column passes even across release
  // slots, and a row that forbids it still passes when both versions share a releaseIndex.
  if (!isAllowed(record.kind, globalColumn) && releaseIndex(predecessor.vrm) != releaseIndex(record.vrm))
    raiseTransitionFailure(MSG_TransitionAfterGlobalLine, FNC_checkGlobal, CLS_VersionTransitionClassification, kFile,
                           88, comment(record, &predecessor));
}

}  // namespace zor::base
