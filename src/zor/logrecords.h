// Static log records: constant descriptions of namespaces, classes, functions and messages.
// Each is an inline constexpr object referred to by address; none is ever copied or freed.
#pragma once

#include <cstdint>

namespace zor {

struct NamespaceRecord {
  std::int32_t number;
  const char* name;
};

struct ClassRecord {
  const char* name;
  const NamespaceRecord* nameSpace;
};

struct FunctionRecord {
  const char* name;
  const NamespaceRecord* nameSpace;
};

struct MessageRecord {
  std::int32_t number;
  const char16_t* text;  // English; a leading U+E000 marks a text that is never translated
  const NamespaceRecord* nameSpace;
};

// Log item types.
namespace logtype {
inline constexpr std::int32_t Undefined = 0;
inline constexpr std::int32_t Info = 1;
inline constexpr std::int32_t Trace = 2;
inline constexpr std::int32_t DeveloperOnly = 3;
inline constexpr std::int32_t Warning = 4;
inline constexpr std::int32_t Failure = 5;
inline constexpr std::int32_t Error = 6;
inline constexpr std::int32_t FatalError = 7;
inline constexpr std::int32_t InternalError = 8;
inline constexpr std::int32_t Jump = 9;
inline constexpr std::int32_t Profile = 10;
inline constexpr std::int32_t DebugOnly = 11;
}  // namespace logtype

// Companies whose code produces log items.
namespace company {
inline constexpr std::int32_t Default = 0;
inline constexpr std::int32_t Torvel = 1;
inline constexpr std::int32_t PDFlib = 2;
}  // namespace company

}  // namespace zor
