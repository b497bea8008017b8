// Path values: a text with the separator it uses, and the operations on that text alone.
#pragma once

#include <cstdint>

#include "zor/autopointer.h"
#include "zor/types.h"

namespace zor::os {

// Carriage return and line feed, written after every line of a text dump.
inline constexpr char16_t lineEnd[] = u"\r\n";
inline constexpr char16_t lineEndCrLf[] = u"\r\n";
inline constexpr char16_t lineEndCr[] = u"\r";
inline constexpr char16_t lineEndLf[] = u"\n";

// A path split into its four parts; put together in this order they give the text back.
struct PathParts {
  WString drive;      // empty, or a letter and ":"
  WString directory;  // with its trailing separator
  WString name;
  WString extension;  // with its leading dot
};

class PathBase {
 public:
  virtual ~PathBase();

  // Not empty and starting with a separator character.
  virtual bool isAbsolute(const WString& text) const;
  virtual AutoPointer<PathParts> getParts() const = 0;
  // The text becomes drive + directory + name + extension.
  virtual void setParts(const PathParts& parts);
  // The other path's text written with this path's separator.
  virtual WString convertText(const PathBase& other) const;
  virtual int compareText(const WString& text) const = 0;
  virtual int compare(const WString& a, const WString& b) const = 0;

  std::int32_t getKind() const { return kind_; }
  const WString& getSeparator() const { return separator_; }
  WString toWString() const { return text_; }
  const WString& getText() const { return text_; }
  void setText(const WString& text) { text_ = text; }
  // The text with this path's separator replaced by `separator`.
  WString toString(const WString& separator) const;

  // Keeps this path's kind and separator and takes the other text, converted when the kinds differ.
  PathBase& operator=(const PathBase& other) {
    assign(other);
    return *this;
  }

  // Same kind and texts equal under compareText; separators are not compared.
  bool operator==(const PathBase& other) const;
  bool operator!=(const PathBase& other) const { return !(*this == other); }

  // Appends a component, inserting the separator unless the text ends with it or the component
  // begins with it; an empty component changes nothing.
  void appendComponent(const WString& component);
  void append(const PathBase& other);

  // The source's text before (parent) or after (last component) its last separator; the source
  // may be this path itself.
  void assignParent(const PathBase& source);
  void assignLastComponent(const PathBase& source);

  // Removes "." components and cancels a name followed by ".."; a ".." at the root is dropped.
  // True when the text changed.
  bool normalize();
  // Rewrites the text relative to `base`; false, leaving the text, when that is not possible.
  bool makeRelative(const PathBase& base);

  bool endsWithSeparator() const;

 protected:
  PathBase(std::int32_t kind, WString separator, WString text);
  PathBase(const PathBase& other) = default;
  void assign(const PathBase& other);

 private:
  std::int32_t kind_;
  WString separator_;
  WString text_;
};

// A Windows path: kind 0, separator "\", drive letters, compared without regard to case.
class WindowsPath : public PathBase {
 public:
  WindowsPath();
  explicit WindowsPath(const WString& text);
  explicit WindowsPath(const char16_t* text) : WindowsPath(WString(text)) {}
  // A text written with `separator`, converted to "\".
  WindowsPath(const WString& text, const WString& separator);
  WindowsPath(const WindowsPath& other);
  WindowsPath& operator=(const WindowsPath& other);
  WindowsPath& operator=(const PathBase& other);
  ~WindowsPath() override;

  // The general rule, or a second character ":".
  bool isAbsolute(const WString& text) const override;
  AutoPointer<PathParts> getParts() const override;
  int compareText(const WString& text) const override;
  int compare(const WString& a, const WString& b) const override;

  WindowsPath operator/(const PathBase& other) const;
  WindowsPath operator/(const WString& component) const;
};

// Every non-overlapping occurrence of `find` replaced, from the left.
WString replaceAll(const WString& text, const WString& find, const WString& replacement);

// Whether `path` lies below `directory`, compared without regard to case; a directory is not
// inside itself, and an empty directory holds every path.
bool isInsideDirectory(const PathBase& directory, const PathBase& path);

}  // namespace zor::os
