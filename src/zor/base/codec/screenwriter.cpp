/*
 * Keeps one console writer and one debug writer, each built on first call in a function-local
 * static and released through its SmartPointer at exit.
 */
#include "zor/base/codec/screenwriter.h"

#include "zor/base/io/consolestream.h"
#include "zor/base/io/debugstream.h"
#include "zor/base/codec/utf16encoder.h"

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
