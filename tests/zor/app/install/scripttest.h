// Scripts for the tests of the install library: flat arrays, a sample script and a comparison.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "zor/app/install/installscript.h"
#include "zor/app/install/installtargets.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/stringconverter.h"

namespace zor::app::install::test {

using base::Array;
using base::SmartPointer;

// Converts a wide text through StringConverter so that gtest messages print it as a plain string.
inline std::string narrow(const WString& text) { return StringConverter::toString(text); }

// An array of texts, as the tools that build scripts hand them over.
inline SmartPointer<Array> flat(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries) {
  // Each value is added as a text under its key, in the order listed.
  SmartPointer<Array> array(new Array());
  for (const auto& [key, value] : entries) array->addWString(key, value, base::undefinedIid);
  return array;
}

inline SmartPointer<InstallFile> makeFile(const char16_t* source, const char16_t* destination,
                                          const char16_t* attributes = u"") {
  // Filled through setFromFlatArray, so the same parsing and required-key checks as for builder
  // input apply; the default empty attributes give a normal file.
  SmartPointer<InstallFile> file(new InstallFile());
  file->setFromFlatArray(*flat({{u"source", source}, {u"destination", destination}, {u"attributes", attributes}}));
  return file;
}

inline SmartPointer<InstallLink> makeLink(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries) {
  // Only the listed keys are passed in; name and file are required and the rest take their
  // defaults.
  SmartPointer<InstallLink> link(new InstallLink());
  link->setFromFlatArray(*flat(entries));
  return link;
}

// The stored form of a script with the given files and links.
inline SmartPointer<Array> scriptArray(std::int32_t moduleId, const WString& agreement, const WString& directory,
                                       std::initializer_list<SmartPointer<InstallFile>> files,
                                       std::initializer_list<SmartPointer<InstallLink>> links,
                                       const WString& caption, bool upgrade) {
  // Files and links go into their own arrays as objects, the form whose element classes the script
  // reader checks.
  SmartPointer<Array> fileArray(new Array());
  for (const auto& file : files) fileArray->addStorable(file, base::undefinedIid);
  SmartPointer<Array> linkArray(new Array());
  for (const auto& link : links) linkArray->addStorable(link, base::undefinedIid);
  SmartPointer<Array> array(new Array());
  // Keys are added in the order that toArray writes them, and each one is required when the script
  // reads the array.
  array->addInt(u"moduleId", moduleId, base::undefinedIid);
  array->addWString(u"agreement", agreement, base::undefinedIid);
  array->addWString(u"directory", directory, base::undefinedIid);
  array->addArray(u"files", fileArray, base::undefinedIid);
  array->addArray(u"links", linkArray, base::undefinedIid);
  array->addWString(u"caption", caption, base::undefinedIid);
  array->addBool(u"enableUpgradeOrvaScenarios", upgrade, base::undefinedIid);
  return array;
}

inline SmartPointer<InstallScript> scriptFrom(Array& array) {
  SmartPointer<InstallScript> script(new InstallScript());
  // Read failures propagate to the caller, so tests can catch them with raised.
  script->read(array, false);
  return script;
}

// A script with every kind of member: an agreement with a line break and non-ASCII text, a
// read-only and a normal file, a link with every field and a link without destinations.
inline SmartPointer<InstallScript> sampleScript() {
  // Files and links pass through the flat builders, then the script is read from the stored form,
  // so building the sample also runs read.
  SmartPointer<Array> array = scriptArray(
      2, u"Licence \u00e9\r\nSecond line <&>", u"$${PROGRAM_FILES}\\Torvel\\Orvanta 1.4",
      {makeFile(u"bin\\Orvanta.exe", u"bin\\Orvanta.exe", u"r"),
       makeFile(u"doc\\read me.txt", u"$${COMMON_DOCUMENTS}\\Orvanta\\read me.txt")},
      {makeLink({{u"name", u"Orvanta 1.4"},
                 {u"file", u"bin\\Orvanta.exe"},
                 {u"description", u"Starts Orvanta"},
                 {u"arguments", u"/mode \"cmm\""},
                 {u"workingDirectory", u"bin"},
                 {u"iconFile", u"bin\\Orvanta.exe"},
                 {u"iconIndex", u"3"},
                 {u"destinations", u"$${COMMON_PROGRAMS}\\Orvanta,$${DESKTOP}"}}),
       makeLink({{u"name", u"Read me"}, {u"file", u"doc\\read me.txt"}})},
      u"Orvanta 1.4", true);
  return scriptFrom(*array);
}

inline void expectSameFile(const InstallFile& a, const InstallFile& b) {
  // Texts are compared in narrowed form so that a mismatch prints readably.
  EXPECT_EQ(narrow(a.getSource().getText()), narrow(b.getSource().getText()));
  EXPECT_EQ(narrow(a.getDestination()), narrow(b.getDestination()));
  EXPECT_EQ(a.getAttributes(), b.getAttributes());
}

inline void expectSameLink(const InstallLink& a, const InstallLink& b) {
  EXPECT_EQ(narrow(a.getName()), narrow(b.getName()));
  EXPECT_EQ(narrow(a.getArguments()), narrow(b.getArguments()));
  EXPECT_EQ(narrow(a.getDescription()), narrow(b.getDescription()));
  // Destination lists compare entry by entry, order and untrimmed spaces included.
  EXPECT_EQ(a.getDestinations(), b.getDestinations());
  EXPECT_EQ(narrow(a.getFile().getText()), narrow(b.getFile().getText()));
  EXPECT_EQ(narrow(a.getIconFile().getText()), narrow(b.getIconFile().getText()));
  EXPECT_EQ(a.getIconIndex(), b.getIconIndex());
  EXPECT_EQ(narrow(a.getWorkingDirectory().getText()), narrow(b.getWorkingDirectory().getText()));
}

inline void expectSameScript(const InstallScript& a, const InstallScript& b) {
  EXPECT_EQ(a.getModuleId(), b.getModuleId());
  EXPECT_EQ(a.getAgreement(), b.getAgreement());
  EXPECT_EQ(narrow(a.getDirectory().getText()), narrow(b.getDirectory().getText()));
  EXPECT_EQ(a.getCaption(), b.getCaption());
  EXPECT_EQ(a.isUpgradeEnabled(), b.isUpgradeEnabled());
  // ASSERT_EQ returns only from this helper, so unequal counts skip the element loops and avoid
  // indexing past the shorter list, while the calling test goes on.
  ASSERT_EQ(a.countFiles(), b.countFiles());
  for (std::uint32_t i = 0; i < a.countFiles(); ++i) expectSameFile(*a.getFile(i), *b.getFile(i));
  ASSERT_EQ(a.countLinks(), b.countLinks());
  for (std::uint32_t i = 0; i < a.countLinks(); ++i) expectSameLink(*a.getLink(i), *b.getLink(i));
}

}  // namespace zor::app::install::test
