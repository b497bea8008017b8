/*
 * Builds names from a text and a decimal number and checks them against the identifiers of arrays
 * held by weak reference; arrays that no longer exist drop out of that list during the next
 * lookup. makeUniqueName splits the proposal, then counts up through isNameUsed until a candidate
 * is free. Only the prefix is written, read and copied.
 */
#include "zor/base/record/simplenamegenerator.h"

#include <algorithm>

#include "zor/base/array/array.h"
#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

const WString& prefixKey() {
  static const WString key(u"Prefix");
  return key;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Scans every slot; slots without an identifier are skipped.
bool hasIdIgnoringCase(const Array& array, const WString& name) {
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    if (array.hasId(i) && StringConverter::compare(array.getId(i), name, false) == 0) return true;
  }
  return false;
}

}  // namespace

SimpleNameGenerator::SimpleNameGenerator() = default;

SimpleNameGenerator::SimpleNameGenerator(const SimpleNameGenerator& other) : Storable(other), prefix_(other.prefix_) {}

SimpleNameGenerator::~SimpleNameGenerator() = default;

void SimpleNameGenerator::addContainer(const SmartPointer<Array>& array) { containers_.emplace_back(array.getBody()); }

void SimpleNameGenerator::setContainer(const SmartPointer<Array>& array) {
  containers_.clear();
  addContainer(array);
}

bool SimpleNameGenerator::isNameUsed(const WString& name, bool byIdentifierLookup) {
  // The iterator is advanced only while the array still lives, because erase already returns the
  // next container.
  for (auto it = containers_.begin(); it != containers_.end();) {
    const SmartPointer<Array> array = it->lock();
    if (!array.isValid()) {
      it = containers_.erase(it);
      continue;
    }
    if (byIdentifierLookup ? array->contains(name) : hasIdIgnoringCase(*array, name)) return true;
    ++it;
  }
  return false;
}

// Examples: "Point 7" with keepNumber tries "Point 7", then "Point 8" and so on. "Point" becomes
// "Point 1". "42" with prefix "P" gives "P42", since no blank follows the prefix. "Point 007"
// keeps its number as 7, so its first candidate is "Point 7".
WString SimpleNameGenerator::makeUniqueName(const WString& proposal, std::int32_t mode) {
  std::size_t digitsStart = proposal.size();
  while (digitsStart > 0 && isDigit(proposal[digitsStart - 1])) --digitsStart;
  WString text = proposal.substr(0, digitsStart);
  std::uint32_t number = 1;
  bool appendBlank = digitsStart == proposal.size();
  if (!appendBlank) {
    try {
      number = StringConverter::wstringToUInt(proposal.substr(digitsStart), false);
    } catch (const Exception& failure) {
      // Only overflow turns the digits into text: "x99999999999" starts at "x99999999999 1". Any
      // other conversion failure propagates.
      if (failure.getReason() != &MSG_NumberTooBig) throw;
      text = proposal;
      number = 1;
      appendBlank = true;
    }
  }
  if (appendBlank && !text.empty() && text.back() != u' ') text += u' ';
  if (text.empty()) text = prefix_;
  if (mode == restartNumber) {
    number = 1;
  } else if (mode != keepNumber) {
    return WString();
  }
  WString candidate;
  do {
    candidate = text + StringConverter::toWString(number);
    ++number;
  } while (isNameUsed(candidate, false));
  return candidate;
}

void SimpleNameGenerator::write(Array& array) { array.addWString(prefixKey(), prefix_, noNotification); }

void SimpleNameGenerator::read(Array& array, bool) { prefix_ = array.getWString(prefixKey()); }

SmartPointer<Storable> SimpleNameGenerator::createClone() const {
  return SmartPointer<Storable>(new SimpleNameGenerator(*this));
}

}  // namespace zor::base
