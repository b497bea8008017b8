/*
 * Tests the script, file and link classes of the install library. It covers their identity and
 * creation through the class factory, and the keyed stored form each one writes and reads back.
 * Reading needs every key and keeps nothing when one is missing, and the files and links lists
 * must hold only their own class. It also covers how link destinations are sorted into kinds and
 * the flat form of texts that builders fill objects from. The scripts come from the shared
 * helpers, whose sample has two files and two links.
 */
#include "zor/app/install/installscript.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "support/raised.h"
#include "zor/app/install/classfactory.h"
#include "zor/app/install/installtargets.h"
#include "zor/app/install/records.h"
#include "zor/app/install/scripttest.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/records.h"

namespace zor::app::install {
namespace {

using base::Array;
using base::SmartPointer;
using test::flat;
using test::makeFile;
using test::makeLink;
using test::narrow;
using test::scriptArray;
using zor::test::argumentsOf;
using zor::test::raised;

// Collects the keys of the array's entries in stored order, narrowed so that gtest prints them.
std::vector<std::string> idsOf(const Array& array) {
  std::vector<std::string> ids;
  for (std::uint32_t i = 0; i < array.size(); ++i) ids.push_back(narrow(array.getId(i)));
  return ids;
}

void expectItemNotFound(const std::optional<Exception>& failure, const char16_t* key) {
  ASSERT_TRUE(failure.has_value()) << narrow(key);
  EXPECT_EQ(failure->getReason(), &base::MSG_ItemNotFound) << narrow(key);
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE000" + WString(key)});
}

TEST(InstallScript, IdentityAndTheClassFactory) {
  struct Case {
    Uid uid;
    const char16_t* name;
    std::vector<Uid> kinds;
  } cases[] = {
      {0x340001, u"InstallLink", {0x340001, 0x340003, 0x20013}},
      {0x340002, u"InstallFile", {0x340002, 0x340003, 0x20013}},
      {0x340004, u"InstallScript", {0x340004, 0x20013}},
  };
  // Each object must be a kind of exactly its listed uids among the four 0x34000n uids: 0x340003
  // is shared by link and file but not by script, and 0x20013 is common to all three.
  for (const Case& c : cases) {
    std::unique_ptr<Identifiable> object(createObject(c.uid));
    ASSERT_NE(object, nullptr) << c.uid;
    EXPECT_EQ(object->getClassId(), c.uid);
    EXPECT_EQ(object->getClassName(), c.name);
    for (Uid kind : c.kinds) EXPECT_TRUE(object->isKindOf(kind)) << c.uid << " " << kind;
    for (Uid other : {0x340001u, 0x340002u, 0x340003u, 0x340004u}) {
      bool expected = std::find(c.kinds.begin(), c.kinds.end(), other) != c.kinds.end();
      EXPECT_EQ(object->isKindOf(other), expected) << c.uid << " " << other;
    }
  }
  // A uid that is only a kind (0x340003), the neighbours of the range (0x340000, 0x340005) and an
  // unrelated value (0x20053) must all create nothing.
  for (Uid none : {0x340003u, 0x340000u, 0x340005u, 0x20053u}) EXPECT_EQ(createObject(none), nullptr) << none;

  std::unique_ptr<Identifiable> made(createObject(0x340004));
  auto* script = dynamic_cast<InstallScript*>(made.get());
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(script->isUpgradeEnabled());
  EXPECT_FALSE(script->hasAgreement());
  EXPECT_EQ(script->countFiles(), 0u);
  EXPECT_FALSE(script->hasLinkDestinations());
  // The classes are not copied.
  auto refused = raised([&] { script->clone(); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &base::MSG_CloneNotImplementedCorrectly);
}

TEST(InstallScript, StoredFormKeysInOrder) {
  SmartPointer<InstallScript> script = test::sampleScript();
  SmartPointer<Array> stored = script->toArray();
  EXPECT_EQ(stored->getIdentity(), 0x340004u);
  // The script writes its keys in this fixed order, not sorted; the link below writes its keys in
  // alphabetical order.
  EXPECT_EQ(idsOf(*stored), (std::vector<std::string>{"moduleId", "agreement", "directory", "files", "links",
                                                      "caption", "enableUpgradeOrvaScenarios"}));
  EXPECT_EQ(stored->getType(u"moduleId"), base::ValueEnum::Int);
  EXPECT_EQ(stored->getType(u"enableUpgradeOrvaScenarios"), base::ValueEnum::Bool);
  EXPECT_EQ(stored->getType(u"files"), base::ValueEnum::Array);

  SmartPointer<Array> file = script->getFile(0)->toArray();
  EXPECT_EQ(file->getIdentity(), 0x340002u);
  EXPECT_EQ(idsOf(*file), (std::vector<std::string>{"source", "destination", "attributes"}));
  // The sample's first file had the attributes text r, which is stored as the integer 2.
  EXPECT_EQ(file->getInt(u"attributes"), 2);

  SmartPointer<Array> link = script->getLink(0)->toArray();
  EXPECT_EQ(link->getIdentity(), 0x340001u);
  EXPECT_EQ(idsOf(*link), (std::vector<std::string>{"arguments", "description", "destinations", "file", "iconFile",
                                                    "iconIndex", "name", "workingDirectory"}));
  // The icon index is stored unsigned, unlike the signed module id.
  EXPECT_EQ(link->getType(u"iconIndex"), base::ValueEnum::UInt);
  SmartPointer<Array> destinations = link->getArray(u"destinations");
  ASSERT_EQ(destinations->size(), 2u);
  // Destinations are stored as a list of keyless texts, one entry per destination in the order
  // given.
  EXPECT_FALSE(destinations->hasId(0));
  EXPECT_EQ(destinations->getWString(0), u"$${COMMON_PROGRAMS}\\Orvanta");
}

TEST(InstallScript, ReadsBackWhatItWrote) {
  SmartPointer<InstallScript> script = test::sampleScript();
  EXPECT_EQ(script->getModuleId(), 2);
  EXPECT_TRUE(script->hasAgreement());
  EXPECT_EQ(narrow(script->getDirectory().getText()), "$${PROGRAM_FILES}\\Torvel\\Orvanta 1.4");
  EXPECT_EQ(script->getCaption(), u"Orvanta 1.4");
  EXPECT_TRUE(script->isUpgradeEnabled());

  SmartPointer<Array> stored = script->toArray();
  // Reading the written form into a new script must give back every field, including the
  // agreement's line break and non-ASCII text.
  SmartPointer<InstallScript> again = test::scriptFrom(*stored);
  test::expectSameScript(*script, *again);
}

TEST(InstallScript, EveryKeyIsRequiredOnReading) {
  const char16_t* scriptKeys[] = {u"moduleId", u"agreement", u"directory", u"files", u"links", u"caption",
                                  u"enableUpgradeOrvaScenarios"};
  for (const char16_t* key : scriptKeys) {
    // A fresh stored form each round, so exactly one key is missing at a time.
    SmartPointer<Array> stored = test::sampleScript()->toArray();
    stored->remove(key, base::undefinedIid);
    SmartPointer<InstallScript> script(new InstallScript());
    expectItemNotFound(raised([&] { script->read(*stored, false); }), key);
    // Nothing of a failed read is kept.
    EXPECT_TRUE(script->getCaption().empty());
    // moduleId is the first key read, so a 0 here shows that even keys before the missing one were
    // not kept.
    EXPECT_EQ(script->getModuleId(), 0);
  }
  const char16_t* fileKeys[] = {u"source", u"destination", u"attributes"};
  for (const char16_t* key : fileKeys) {
    SmartPointer<Array> stored = makeFile(u"a", u"b", u"r")->toArray();
    stored->remove(key, base::undefinedIid);
    InstallFile file;
    expectItemNotFound(raised([&] { file.read(*stored, false); }), key);
    EXPECT_TRUE(file.getSource().getText().empty());
  }
  const char16_t* linkKeys[] = {u"arguments", u"description", u"destinations", u"file", u"iconFile",
                                u"iconIndex", u"name", u"workingDirectory"};
  for (const char16_t* key : linkKeys) {
    // The sample's first link has every field set, so each removed key was present before.
    SmartPointer<Array> stored = test::sampleScript()->getLink(0)->toArray();
    stored->remove(key, base::undefinedIid);
    InstallLink link;
    expectItemNotFound(raised([&] { link.read(*stored, false); }), key);
    EXPECT_TRUE(link.getName().empty());
  }
}

TEST(InstallScript, ListsHoldOnlyObjectsOfTheirClass) {
  struct Case {
    const char* name;
    SmartPointer<Array> stored;
    const char16_t* key;
    const char16_t* className;
  } cases[] = {
      {"a link among the files", scriptArray(1, u"", u"", {makeFile(u"a", u"b")}, {}, u"", false), u"files",
       u"InstallFile"},
      {"a file among the links", scriptArray(1, u"", u"", {}, {}, u"", false), u"links", u"InstallLink"},
  };
  // The wrong element is appended after a valid file, so case 0 fails at index 1; in case 1 it is
  // the only link, at index 0.
  cases[0].stored->getArray(u"files")->addStorable(makeLink({{u"name", u"n"}, {u"file", u"f"}}), base::undefinedIid);
  cases[1].stored->getArray(u"links")->addStorable(makeFile(u"a", u"b"), base::undefinedIid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto failure = raised([&] { test::scriptFrom(*c.stored); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_WrongElementClass);
    EXPECT_EQ(failure->getClass(), &CLS_InstallScript);
    WString index = c.key == WString(u"files") ? u"1" : u"0";
    EXPECT_EQ(argumentsOf(*failure), (std::vector<WString>{index, c.key, c.className}));
  }
  // A text where a storable belongs is refused by the array.
  SmartPointer<Array> text = scriptArray(1, u"", u"", {}, {}, u"", false);
  // Only the presence of some failure is checked here, not its reason.
  text->getArray(u"files")->addWString(u"bin\\x.exe", base::undefinedIid);
  EXPECT_NE(raised([&] { test::scriptFrom(*text); }), std::nullopt);
}

TEST(InstallScript, LinkDestinationKinds) {
  using Kind = InstallLink::Kind;
  struct Case {
    const char16_t* destination;
    Kind kind;
  } cases[] = {
      {u"$${DESKTOP}", Kind::Desktop},
      {u"$${COMMON_DESKTOP}", Kind::Desktop},
      {u"$${PROGRAMS}", Kind::Programs},
      {u"$${COMMON_PROGRAMS}", Kind::Programs},
      {u"$${STARTMENU}", Kind::StartMenu},
      {u"$${COMMON_STARTMENU}", Kind::StartMenu},
      // A sub-folder of the place.
      {u"$${COMMON_PROGRAMS}\\Orvanta", Kind::Programs},
      {u"$${PROGRAMS}\\Torvel\\Orvanta 1.4", Kind::Programs},
      {u"$${DESKTOP}\\Tools", Kind::Desktop},
      {u"$${COMMON_STARTMENU}\\Orvanta", Kind::StartMenu},
      // Anything else.
      {u"$${SENDTO}", Kind::Other},
      {u"$${COMMON_STARTUP}", Kind::Other},
      {u"$${DESKTOPS}", Kind::Other},
      {u"$${DESKTOP}Orvanta", Kind::Other},
      {u"$${desktop}", Kind::Other},
      {u"C:\\$${DESKTOP}", Kind::Other},
      {u"C:\\Users\\Public\\Desktop", Kind::Other},
      {u"", Kind::Other},
  };
  // A place name matches only exactly and case-sensitively at the start, followed by nothing or a
  // backslash; the COMMON_ form counts as the same kind, while a longer name, lower case, a drive
  // in front or an empty text all give Other.
  for (const Case& c : cases) EXPECT_EQ(InstallLink::kindOf(c.destination), c.kind) << narrow(c.destination);
}

TEST(InstallScript, LinkDestinationQueries) {
  SmartPointer<InstallLink> link =
      makeLink({{u"name", u"n"},
                {u"file", u"f"},
                {u"destinations", u"$${SENDTO},$${COMMON_PROGRAMS}\\Orvanta,$${DESKTOP},$${PROGRAMS},$${COMMON_DESKTOP}"}});
  std::int32_t programs = 0, desktop = 0, startMenu = 0, other = 0;
  // Worked count: SENDTO is Other, the COMMON_PROGRAMS sub-folder and PROGRAMS are Programs,
  // DESKTOP and COMMON_DESKTOP are Desktop, giving 2, 2, 0 and 1.
  link->countDestinations(programs, desktop, startMenu, other);
  EXPECT_EQ(programs, 2);
  EXPECT_EQ(desktop, 2);
  EXPECT_EQ(startMenu, 0);
  EXPECT_EQ(other, 1);
  // The first of each kind, in list order.
  EXPECT_EQ(narrow(link->getProgramsDestination()), "$${COMMON_PROGRAMS}\\Orvanta");
  EXPECT_EQ(narrow(link->getDesktopDestination()), "$${DESKTOP}");
  // With no start-menu destination the getter returns an empty text.
  EXPECT_TRUE(link->getStartMenuDestination().empty());
  EXPECT_TRUE(link->containsProgramsDestination());
  EXPECT_TRUE(link->containsDesktopDestination());
  EXPECT_FALSE(link->containsStartMenuDestination());

  // The script adds up over its links.
  SmartPointer<InstallScript> script = test::sampleScript();
  programs = desktop = startMenu = other = 0;
  script->countLinkDestinations(programs, desktop, startMenu, other);
  // The sample's first link adds one Programs and one Desktop destination; its second link has
  // none.
  EXPECT_EQ(programs, 1);
  EXPECT_EQ(desktop, 1);
  EXPECT_EQ(startMenu + other, 0);
  EXPECT_TRUE(script->hasLinkDestinations());

  // No links, or links without destinations: nothing to offer.
  SmartPointer<Array> none = scriptArray(1, u"", u"", {}, {}, u"", false);
  EXPECT_FALSE(test::scriptFrom(*none)->hasLinkDestinations());
  // A link given no destinations key gets an empty list, so the script has nothing to offer.
  SmartPointer<Array> bare = scriptArray(1, u"", u"", {}, {makeLink({{u"name", u"n"}, {u"file", u"f"}})}, u"", false);
  EXPECT_FALSE(test::scriptFrom(*bare)->hasLinkDestinations());
  // A destination of another kind is still a destination.
  SmartPointer<Array> sendTo = scriptArray(
      1, u"", u"", {}, {makeLink({{u"name", u"n"}, {u"file", u"f"}, {u"destinations", u"$${SENDTO}"}})}, u"", false);
  EXPECT_TRUE(test::scriptFrom(*sendTo)->hasLinkDestinations());
}

TEST(InstallScript, FlatForm) {
  SmartPointer<InstallFile> file(new InstallFile());
  // Targets are split on commas, trimmed of spaces and kept as a set, so the repeated main appears
  // once.
  file->setFromFlatArray(*flat({{u"targets", u"  main , help,  main,tools  "},
                                {u"source", u"bin\\a.exe"},
                                {u"destination", u"$${SYSTEM}\\a.exe"},
                                {u"attributes", u"hr"}}));
  EXPECT_EQ(file->getTargets(), (std::set<WString>{u"help", u"main", u"tools"}));
  EXPECT_EQ(narrow(file->getSource().getText()), "bin\\a.exe");
  EXPECT_EQ(narrow(file->getDestination()), "$${SYSTEM}\\a.exe");
  // hr contains a lowercase r and gives read-only; the empty text, h, uppercase R and +w below all
  // give normal, so the r test is case-sensitive.
  EXPECT_EQ(file->getAttributes(), InstallFile::readOnly);
  for (const char16_t* attributes : {u"", u"h", u"R", u"+w"}) {
    EXPECT_EQ(makeFile(u"a", u"b", attributes)->getAttributes(), InstallFile::normal) << narrow(attributes);
  }
  // Without "targets" the set is emptied.
  file->setFromFlatArray(*flat({{u"source", u"s"}, {u"destination", u"d"}, {u"attributes", u""}}));
  EXPECT_TRUE(file->getTargets().empty());

  SmartPointer<InstallLink> link = makeLink({{u"name", u"Orvanta"}, {u"file", u"bin\\Orvanta.exe"}});
  // A link made from only name and file gets no destinations, icon index 0 and an empty working
  // directory and arguments, so those keys are optional in the flat form.
  EXPECT_TRUE(link->getDestinations().empty());
  EXPECT_EQ(link->getIconIndex(), 0u);
  EXPECT_TRUE(link->getArguments().empty());
  EXPECT_TRUE(link->getWorkingDirectory().getText().empty());
  // Destinations are split as they stand; an empty icon index is 0.
  link = makeLink({{u"name", u"n"}, {u"file", u"f"}, {u"iconIndex", u""}, {u"destinations", u"$${DESKTOP}, $${PROGRAMS}"}});
  // Unlike targets, destinations are not trimmed: the space after the comma stays in the second
  // entry.
  EXPECT_EQ(link->getDestinations(), (std::vector<WString>{u"$${DESKTOP}", u" $${PROGRAMS}"}));
  EXPECT_EQ(link->getIconIndex(), 0u);
  EXPECT_EQ(makeLink({{u"name", u"n"}, {u"file", u"f"}, {u"iconIndex", u"7"}})->getIconIndex(), 7u);
  // A non-numeric icon index raises instead of falling back to 0.
  EXPECT_NE(raised([&] { makeLink({{u"name", u"n"}, {u"file", u"f"}, {u"iconIndex", u"seven"}}); }), std::nullopt);

  // Required keys.
  struct Missing {
    std::function<void()> fill;
    const char16_t* key;
  } missing[] = {
      {[] { makeLink({{u"file", u"f"}}); }, u"name"},
      {[] { makeLink({{u"name", u"n"}}); }, u"file"},
      {[] { InstallFile().setFromFlatArray(*flat({{u"destination", u"d"}, {u"attributes", u""}})); }, u"source"},
      {[] { InstallFile().setFromFlatArray(*flat({{u"source", u"s"}, {u"attributes", u""}})); }, u"destination"},
      {[] { InstallFile().setFromFlatArray(*flat({{u"source", u"s"}, {u"destination", u"d"}})); }, u"attributes"},
  };
  // Each builder lacks exactly one required key, and its failure must name that key.
  for (const Missing& m : missing) expectItemNotFound(raised(m.fill), m.key);
}

}  // namespace
}  // namespace zor::app::install
