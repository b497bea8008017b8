// The framework's clipboard over the system clipboard: its payload holder and the notifier that
// tells connected widgets when the system clipboard changes. One of each per process, made on first
// use.
#pragma once

#include <QObject>
#include <QString>

#include "zor/base/value/defaulttransferabledata.h"
#include "zor/types.h"

namespace zor {
namespace ui {
namespace qt {

// Its text is the system clipboard's text. The other payloads are the framework's own: they stay
// until the system clipboard changes from outside this holder.
class ClipboardData : public zor::base::DefaultTransferableData {
 public:
  // Ignored while the payloads are being reset; an empty text clears the system clipboard.
  void setText(const WString& text) override;
  WString getText() const override;
  // The system clipboard holds text.
  bool hasText() const override;
  // Empties the payloads, then the system clipboard.
  void clear() override;

  // Empties the payloads and leaves the system clipboard alone, unless the change is this holder's
  // own writing.
  void resetPayloads();

 private:
  bool busy_ = false;
  bool writing_ = false;
};

class ClipboardNotifier : public QObject {
  Q_OBJECT
 public:
  explicit ClipboardNotifier(ClipboardData& data) : data_(data) {}

 signals:
  // The system clipboard changed.
  void dataChanged();

 public slots:
  // Resets the payloads, then announces dataChanged().
  void clipboardDataChanged();

 private:
  ClipboardData& data_;
};

ClipboardNotifier* getClipboardNotifier();
ClipboardData& getClipboardData();
void setClipboardText(const WString& text);
// The system clipboard's text; empty without one.
WString getClipboardText();
QString getClipboardQText();
// The system clipboard's text is not null.
bool hasClipboardText();

}  // namespace qt
}  // namespace ui
}  // namespace zor
