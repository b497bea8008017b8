// Widgets and items that can be switched to read-only, and the state of one that keeps it itself.
#pragma once

namespace zor::ui {

class ReadOnlyBase {
 public:
  virtual ~ReadOnlyBase() = default;
  virtual bool isReadOnly() const = 0;
  virtual void setReadOnly(bool readOnly) = 0;
};

// Writable at first.
class ReadOnly : public ReadOnlyBase {
 public:
  bool isReadOnly() const override { return readOnly_; }
  void setReadOnly(bool readOnly) override { readOnly_ = readOnly; }

 private:
  bool readOnly_ = false;
};

}  // namespace zor::ui
