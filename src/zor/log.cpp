#include "zor/log.h"

namespace zor {

namespace {
ContextCallback& contextCallback() {
  static ContextCallback callback = nullptr;
  return callback;
}
}  // namespace

void setContextCallback(ContextCallback callback) { contextCallback() = callback; }
ContextCallback getContextCallback() { return contextCallback(); }

WString contextText() {
  ContextCallback callback = contextCallback();
  return callback != nullptr ? callback() : WString();
}

}  // namespace zor
