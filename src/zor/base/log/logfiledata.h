// The content of a saved log: the sequences a log window shows and the log handler that fed them.
#pragma once

#include <cstdint>

#include "zor/base/log/defaultloghandler.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/records.h"
#include "zor/base/storage/storable.h"

namespace zor::base {

// The sequences are shared with their windows, not copied. Stored as "Sequences", an array (duplicate
// identifiers allowed) of the sequences as storables named after them, and "LogHandler": the handler
// read with the data, else the default log handler wrapped by the global log handler, unless the data
// holds exactly that handler's history and summary; without either there is no "LogHandler".
//
// Stored data comes from files that other users may write: a "Sequences" element that is not a log
// sequence, or a "LogHandler" that is not a default log handler, fails the read with "SmartPointer
// downcast fails.", and a read that fails leaves the data as it was. Not copied: clone raises "Clone
// function is not implemented correctly.".
class LogFileData : public Storable {
  ZOR_IDENTITY(classid::LogFileData, u"LogFileData", Storable)
 public:
  LogFileData();
  LogFileData(const LogFileData&) = delete;
  LogFileData& operator=(const LogFileData&) = delete;
  ~LogFileData() override;

  // Appends the sequence under its name (a second sequence of the same name as well).
  void addEntry(const SmartPointer<LogSequence>& sequence);
  std::uint32_t getSequenceCount() const;
  // Raises the array's index error for an index beyond the end.
  SmartPointer<LogSequence> getSequence(std::uint32_t index) const;
  // The handler read with the data; null before a read and after one without "LogHandler".
  const SmartPointer<DefaultLogHandler>& getHandler() const { return handler_; }

  void write(Array& array) override;
  // The flag is not used.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  SmartPointer<Array> sequences_;
  SmartPointer<DefaultLogHandler> handler_;
};

}  // namespace zor::base
