// A text writer into an in-memory wide string.
#pragma once

#include "zor/base/io/stringstream.h"
#include "zor/base/codec/textwriter.h"

namespace zor::base {

// UTF-16 into a StringStream of growth step 4096.
class WStringWriter : public TextWriter {
 public:
  WStringWriter();

  // The stream as a StringStream; a stream of another kind is a fatal error.
  StringStream& getStringStream() const;
  // Everything written so far.
  WString toWString() const;
};

}  // namespace zor::base
