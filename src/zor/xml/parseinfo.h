// Where and why a parse went wrong: the record the parser hands to the error handler.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor::xml {

class ParseInfo {
 public:
  ParseInfo() = default;
  ParseInfo(WString message, std::int32_t column, std::int32_t line, WString publicId, WString systemId)
      : message(std::move(message)), column(column), line(line), publicId(std::move(publicId)),
        systemId(std::move(systemId)) {}

  // One labelled line per known field, each ended by "\n": the message when not empty, line and
  // column when not negative, the public and system ids when not empty. When the system id is empty
  // and none of the first four lines was written: "There is no information available.\n".
  WString toString() const;

  WString message;
  std::int32_t column = -1;
  std::int32_t line = -1;
  WString publicId;
  WString systemId;
};

}  // namespace zor::xml
