// Text writers to the console and to the debugger output, one global instance of each.
#pragma once

#include "zor/base/codec/textwriter.h"

namespace zor::base {

class ConsoleStream;
class DebugStream;
class Utf16Encoder;

// A text writer over a new stream of kind Stream with a new encoder of kind Encoder.
template <class Stream, class Encoder>
class ScreenWriter : public TextWriter {
 public:
  ScreenWriter() : TextWriter(SmartPointer<StreamBase>(new Stream), new Encoder) {}
};

using ConsoleScreenWriter = ScreenWriter<ConsoleStream, Utf16Encoder>;
using DebugScreenWriter = ScreenWriter<DebugStream, Utf16Encoder>;

// The global writers: made on first use, destroyed at exit. Dumps that have no other target go to
// the debug writer.
ConsoleScreenWriter& getConsoleWriter();
DebugScreenWriter& getDebugWriter();

}  // namespace zor::base
