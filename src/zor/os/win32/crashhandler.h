// The crash handler of a thread: installed by construction, removed by destruction.
#pragma once

namespace zor::os {

class CrashHandler {
 public:
  CrashHandler();
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;
};

}  // namespace zor::os
