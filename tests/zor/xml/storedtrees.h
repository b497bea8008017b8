// Helpers of the writer tests: the transitions of the test classes, documents written to bytes and
// read back, and a text that describes a tree completely, so that two trees compare by it.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/record/reference.h"
#include "zor/base/storage/storable.h"
#include "zor/base/storage/storedobjectfakes.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"
#include "zor/xml/arrayreader.h"
#include "zor/xml/arraywriter.h"
#include "xmltest.h"

namespace zor::xml::test {

using base::Array;
using base::SmartPointer;

// Registers a birth for each class the tests write, in a registry of their own.
class StoredTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base::test::registerStoredObjects(); }

  void SetUp() override {
    births_ = {birth(0x20012, Vrmbc(1, 3, 0, 10), 1), birth(base::test::noteUid, Vrmbc(0, 81, 0, 0), 1),
               birth(base::test::recordUid, Vrmbc(1, 0, 0, 0), 1)};
    registry_.tables().registerTransitions(births_.data(), static_cast<std::int32_t>(births_.size()));
    registry_.tables().closeRegistration(false);
  }

  static base::VersionTransition birth(Uid uid, Vrmbc vrm, std::int32_t sub) {
    base::VersionTransition record;
    record.kind = base::transitionkind::Birth;
    record.uid = uid;
    record.vrm = vrm;
    record.sub = sub;
    return record;
  }

 private:
  base::VersionTransitionRegistry::Substitute registry_;
  std::vector<base::VersionTransition> births_;
};

// The bytes of the document of the tree, with the comment of the framework's own module.
inline std::string written(const SmartPointer<Array>& root) {
  base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(4096));
  ArrayWriter(root).write(stream, std::int16_t{1});
  return bytesOf(*stream);
}

inline SmartPointer<Array> readBack(const std::string& bytes, std::int32_t mode) {
  SmartPointer<Array> root;
  return ArrayReader::readFromStream(root, streamOf(bytes), mode, nullptr,
                                     SmartPointer<base::LogSequence>(new base::LogHistory(2000)),
                                     base::ConversionExtra());
}

inline std::string printable(const WString& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + StringConverter::toString(StringConverter::uintToHexWString(c, false, 4));
    }
  }
  return out;
}

// "{id=Type/flags/quantity:content ...}" with nested arrays and the stored forms of storables spelled
// out (an array met again as "^n", by its first position in the text), references as their path,
// type, link state and usage.
inline std::string describe(const Array& array, std::vector<const void*>& seen) {
  std::string text = "{#" + std::to_string(array.getIdentity());
  if (array.isKindOf(base::classid::Customizable)) text += "R";
  if (!array.requiresUniqueIds()) text += "D";
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    text += " ";
    text += array.hasId(i) ? printable(u"'" + array.getId(i) + u"'") : "[" + std::to_string(i) + "]";
    const base::ValueType& value = *array.getValue(i);
    text += "=" + printable(value.getTypeName()) + "/" + std::to_string(value.getFlags());
    if (value.getType() != base::ValueEnum::Reference) text += "/" + std::to_string(value.getQuantityId());
    text += ":";
    if (value.getType() == base::ValueEnum::Array) {
      SmartPointer<Array> nested;
      value.toArray(nested, false);
      auto at = std::find(seen.begin(), seen.end(), nested.getBody());
      if (at != seen.end()) {
        text += "^" + std::to_string(at - seen.begin());
      } else {
        seen.push_back(nested.getBody());
        text += describe(*nested, seen);
      }
    } else if (value.getType() == base::ValueEnum::Storable) {
      SmartPointer<base::Storable> storable;
      value.getStorable(storable);
      auto at = std::find(seen.begin(), seen.end(), storable.getBody());
      if (at != seen.end()) {
        text += "^" + std::to_string(at - seen.begin());
      } else {
        seen.push_back(storable.getBody());
        text += "S" + std::to_string(storable->getClassId()) + describe(*storable->toArray(), seen);
      }
    } else if (value.getType() == base::ValueEnum::Reference) {
      base::Reference& reference = *value.getReference();
      const base::TypeInfo type = reference.getTypeInfo();
      text += "ref(" + printable(reference.getPath().join()) + "|" + std::to_string(type.getType()) + "," +
              std::to_string(type.getQuantityId()) + "," + std::to_string(type.getUid()) + "|" +
              (reference.isLinked() ? "linked" : "unlinked") + "|" + std::to_string(reference.getUsage() & 0x7F) + ")";
    } else {
      WString content;
      text += printable(value.toWString(content));
    }
  }
  return text + "}";
}

inline std::string describe(const Array& array) {
  std::vector<const void*> seen{&array};
  return describe(array, seen);
}

}  // namespace zor::xml::test
