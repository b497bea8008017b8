/*
 * Turns a description text into an install script. parse splits the text into lines, opens a
 * Section at each header, and files each "key = value" line under the latest one. Keys are checked
 * against that kind's list, and repeats are rejected. fillScript builds the script's stored array
 * from the single [script] section, with empty files and links lists. scriptFromDescription then
 * adds one entry per [file] and [link] section, plus every payload file no [file] section names,
 * and reads the array into an InstallScript. Every error raised here carries the number of the
 * line or section header at fault.
 */
#include "installerdescription.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "streamcontent.h"
#include "zor/app/install/records.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

namespace {

using base::Array;
using base::SmartPointer;

// Passed to every raise below as the source of the error.
const char* const kFile = "tools/mkinstaller/installerdescription";

// A header name and the keys allowed under it; any other key in such a section raises
// MSG_DescriptionUnknownKey.
struct SectionKind {
  const char16_t* name;
  std::vector<const char16_t*> keys;
};

const SectionKind kScript{u"script",
                          {u"moduleId", u"caption", u"directory", u"agreementFile", u"agreement",
                           u"enableUpgradeOrvaScenarios"}};
const SectionKind kFileSection{u"file", {u"source", u"destination", u"attributes", u"targets"}};
const SectionKind kLink{u"link",
                        {u"name", u"file", u"description", u"arguments", u"workingDirectory", u"iconFile",
                         u"iconIndex", u"destinations", u"targets"}};

// One section: its kind, the line of its header, its texts by key and the line of each.
struct Section {
  const SectionKind* kind;
  std::uint32_t line;
  SmartPointer<Array> values;
  // Kept so that fillScript can name a key's line when its value later fails to convert.
  std::map<WString, std::uint32_t> lines;
};

WString numberText(std::uint32_t number) { return StringConverter::toWString(number); }

// Drops spaces and tabs at both ends only. For example, "  a b\t" gives begin 2 and end 4, so
// substr(2, 3) is "a b". A text of blanks only becomes empty.
WString trimmed(const WString& text) {
  std::size_t begin = text.find_first_not_of(u" \t");
  if (begin == WString::npos) return {};
  std::size_t end = text.find_last_not_of(u" \t");
  return text.substr(begin, end - begin + 1);
}

std::vector<Section> parse(const WString& text) {
  std::vector<WString> lines;
  StringConverter::split(text, u"\n", lines);
  std::vector<Section> sections;
  bool haveScript = false;
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    const std::uint32_t number = i + 1;
    WString line = lines[i];
    // Splitting on "\n" leaves the "\r" of CRLF lines, so it is removed before trimming.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    // A mark can only start the text, so only the first line is checked; text passed straight to
    // scriptFromDescription may still carry one.
    if (i == 0 && !line.empty() && line.front() == u'\uFEFF') line.erase(0, 1);
    line = trimmed(line);
    // Comments must start the trimmed line; a "#" later on stays part of the value.
    if (line.empty() || line.front() == u'#') continue;
    // "[]" gives an empty name that matches no kind and raises. "[file" lacks the closing bracket
    // and falls through to the key branch, where it has no "=" and raises.
    if (line.front() == u'[' && line.back() == u']') {
      WString name = line.substr(1, line.size() - 2);
      const SectionKind* kind = nullptr;
      for (const SectionKind* candidate : {&kScript, &kFileSection, &kLink}) {
        if (name == candidate->name) kind = candidate;
      }
      if (kind == nullptr) {
        raise(MSG_DescriptionLineNotUnderstood, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 84,
              makeArguments(numberText(number), line));
      }
      // Only [script] is limited to one; [file] and [link] may repeat.
      if (kind == &kScript) {
        if (haveScript) {
          raise(MSG_DescriptionScriptSectionTwice, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 89,
                makeArguments(numberText(number)));
        }
        haveScript = true;
      }
      // Each header opens a new section, and the following keys go into sections.back() until the
      // next header.
      sections.push_back(Section{kind, number, SmartPointer<Array>(new Array()), {}});
      continue;
    }
    // Only the first "=" splits, so values may contain more: "arguments = a=b" gives key
    // "arguments" and value "a=b".
    std::size_t equals = line.find(u'=');
    if (equals == WString::npos) {
      raise(MSG_DescriptionLineNotUnderstood, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 98,
            makeArguments(numberText(number), line));
    }
    if (sections.empty()) {
      raise(MSG_DescriptionKeyOutsideSection, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 102,
            makeArguments(numberText(number)));
    }
    Section& section = sections.back();
    WString key = trimmed(line.substr(0, equals));
    const auto& keys = section.kind->keys;
    if (std::find_if(keys.begin(), keys.end(), [&](const char16_t* known) { return key == known; }) == keys.end()) {
      raise(MSG_DescriptionUnknownKey, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 109,
            makeArguments(numberText(number), WString(section.kind->name), key));
    }
    // The check is per section, so the same key in two [file] sections is allowed.
    if (section.values->contains(key)) {
      raise(MSG_DescriptionKeyTwice, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 113,
            makeArguments(numberText(number), key));
    }
    WString value = trimmed(line.substr(equals + 1));
    // " a , b ,c" is stored as "a,b,c". Empty items stay as empty entries between commas.
    if (key == u"destinations" || key == u"targets") {
      // A list: blanks around its commas are not part of the items.
      std::vector<WString> items;
      StringConverter::split(value, u",", items);
      value.clear();
      for (std::size_t i = 0; i < items.size(); ++i) value += (i == 0 ? u"" : u",") + trimmed(items[i]);
    }
    section.values->addWString(key, value, base::undefinedIid);
    section.lines[key] = number;
  }
  return sections;
}

// The text of a UTF-8 file, without a byte-order mark.
WString readTextFile(const os::WindowsPath& path) {
  SmartPointer<base::FileStream> stream(new base::FileStream);
  stream->open(path, 1);
  std::string bytes = contentOf(*stream);
  stream->close();
  // A file shorter than three bytes does not match and is kept whole.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return StringConverter::toWString(bytes);
}

// The stored form of the script's own members, from the [script] section.
void fillScript(Array& stored, const Section* section, const os::WindowsPath& folder) {
  // These defaults are stored when the section or the key is absent.
  std::int32_t moduleId = 0;
  WString caption, directory, agreement;
  bool upgrade = false;
  if (section != nullptr) {
    const Array& values = *section->values;
    // Wraps a converter so that its failure is raised again with the key's name and line.
    auto valueOf = [&](const char16_t* key, auto read) {
      try {
        read(values.getWString(key));
      } catch (const Exception& failure) {
        raiseWithContext(failure, MSG_DescriptionValueNotValid, FNC_scriptFromDescription, CLS_InstallerDescription,
                         kFile, 149, makeArguments(numberText(section->lines.at(key)), WString(key)));
      }
    };
    if (values.contains(u"moduleId")) {
      valueOf(u"moduleId", [&](const WString& text) { moduleId = StringConverter::wstringToInt(text, false); });
    }
    if (values.contains(u"enableUpgradeOrvaScenarios")) {
      valueOf(u"enableUpgradeOrvaScenarios",
              [&](const WString& text) { upgrade = StringConverter::wstringToBool(text, false); });
    }
    caption = values.getWString(u"caption", WString());
    directory = values.getWString(u"directory", WString());
    agreement = values.getWString(u"agreement", WString());
    if (values.contains(u"agreementFile")) {
      if (values.contains(u"agreement")) {
        raise(MSG_DescriptionKeyTwice, FNC_scriptFromDescription, CLS_InstallerDescription, kFile, 166,
              makeArguments(numberText(std::max(section->lines.at(u"agreement"), section->lines.at(u"agreementFile"))),
                            WString(u"agreement")));
      }
      valueOf(u"agreementFile", [&](const WString& text) {
        os::WindowsPath path(text);
        // A relative path is taken from the description's folder; an absolute one is used as it
        // stands.
        agreement = readTextFile(path.isAbsolute(text) ? path : folder / path);
      });
    }
  }
  // Every member is stored even when absent; the files and links lists stay empty here and are
  // filled by scriptFromDescription.
  stored.addInt(u"moduleId", moduleId, base::undefinedIid);
  stored.addWString(u"agreement", agreement, base::undefinedIid);
  stored.addWString(u"directory", directory, base::undefinedIid);
  stored.addArray(u"files", SmartPointer<Array>(new Array()), base::undefinedIid);
  stored.addArray(u"links", SmartPointer<Array>(new Array()), base::undefinedIid);
  stored.addWString(u"caption", caption, base::undefinedIid);
  stored.addBool(u"enableUpgradeOrvaScenarios", upgrade, base::undefinedIid);
}

// A file or link made from its section; a missing required key names the section.
template <class Target>
SmartPointer<Target> fromSection(const Section& section) {
  // A failure in setFromFlatArray is raised again with the section's header line, since no single
  // key line applies.
  SmartPointer<Target> target(new Target());
  try {
    target->setFromFlatArray(*section.values);
  } catch (const Exception& failure) {
    raiseWithContext(failure, MSG_DescriptionSectionNotValid, FNC_scriptFromDescription, CLS_InstallerDescription,
                     kFile, 192, makeArguments(numberText(section.line)));
  }
  return target;
}

}  // namespace

SmartPointer<InstallScript> scriptFromDescription(const WString& text, const os::WindowsPath& folder,
                                                  const std::vector<os::WindowsPath>& payloadFiles) {
  std::vector<Section> sections = parse(text);
  const Section* scriptSection = nullptr;
  for (const Section& section : sections) {
    if (section.kind == &kScript) scriptSection = &section;
  }
  SmartPointer<Array> stored(new Array());
  fillScript(*stored, scriptSection, folder);

  SmartPointer<Array> files = stored->getArray(u"files");
  std::vector<os::WindowsPath> named;
  for (Section& section : sections) {
    if (section.kind != &kFileSection) continue;
    // Sections without attributes get an empty text, the same value the payload-only files below
    // receive.
    if (!section.values->contains(u"attributes")) section.values->addWString(u"attributes", WString(), base::undefinedIid);
    SmartPointer<InstallFile> file = fromSection<InstallFile>(section);
    // Sources are collected so that payload files already described are not added a second time.
    named.push_back(file->getSource());
    files->addStorable(file, base::undefinedIid);
  }
  for (const os::WindowsPath& path : payloadFiles) {
    // Paths are compared whole, so a payload file is skipped only if a [file] source names exactly
    // that path.
    if (std::find(named.begin(), named.end(), path) != named.end()) continue;
    SmartPointer<Array> values(new Array());
    // An undescribed file is installed under its own relative path.
    values->addWString(u"source", path.getText(), base::undefinedIid);
    values->addWString(u"destination", path.getText(), base::undefinedIid);
    values->addWString(u"attributes", WString(), base::undefinedIid);
    SmartPointer<InstallFile> file(new InstallFile());
    file->setFromFlatArray(*values);
    files->addStorable(file, base::undefinedIid);
  }

  SmartPointer<Array> links = stored->getArray(u"links");
  for (const Section& section : sections) {
    if (section.kind == &kLink) links->addStorable(fromSection<InstallLink>(section), base::undefinedIid);
  }

  SmartPointer<InstallScript> script(new InstallScript());
  script->read(*stored, false);
  return script;
}

SmartPointer<InstallScript> scriptFromDescriptionFile(const os::WindowsPath& path,
                                                      const std::vector<os::WindowsPath>& payloadFiles) {
  os::WindowsPath folder;
  // The description's own folder, against which a relative agreementFile is resolved.
  folder.assignParent(path);
  return scriptFromDescription(readTextFile(path), folder, payloadFiles);
}

}  // namespace zor::app::install
