/*
 * Hands out two shared writers, one console writer and one debug writer. Each is built on the
 * first call to its getter and then kept in a function-local static SmartPointer, so every later
 * call returns a reference to that same object.
 */
#include "zor/base/screenwriter.h"

#include "zor/base/consolestream.h"
#include "zor/base/debugstream.h"
#include "zor/base/utf16encoder.h"

namespace zor::base {

ConsoleScreenWriter& getConsoleWriter() {
  static const SmartPointer<ConsoleScreenWriter> writer(new ConsoleScreenWriter);
  return *writer;
}

DebugScreenWriter& getDebugWriter() {
  static const SmartPointer<DebugScreenWriter> writer(new DebugScreenWriter);
  return *writer;
}

}  // namespace zor::base
