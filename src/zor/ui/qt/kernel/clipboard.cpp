/*
 * Keeps one process-wide ClipboardData and ClipboardNotifier over the system clipboard. madePair
 * creates both on first use, registers their deletion with the global registry and connects the
 * system clipboard's dataChanged signal to the notifier. The notifier then resets the framework
 * payloads and re-emits. Two flags stop feedback: writing_ makes resetPayloads ignore a change
 * signal that arrives during the holder's own write, and busy_ makes setText a no-op while the
 * base class empties the payloads.
 */
#include "zor/ui/qt/kernel/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "zor/globalobjectfactory.h"
#include "zor/ui/qt/kernel/conversion.h"

namespace zor::ui::qt {

namespace {

// The system clipboard; null before the application object exists.
QClipboard* systemClipboard() {
  // QGuiApplication::clipboard needs an application object, so its existence is checked first.
  return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

struct ClipboardPair {
  ClipboardData* data = nullptr;
  ClipboardNotifier* notifier = nullptr;
};

ClipboardPair& pair() {
  static ClipboardPair pair;
  return pair;
}

void deleteClipboardPair() {
  // The notifier holds a reference to the data, so it is deleted first.
  delete pair().notifier;
  delete pair().data;
  // The pair is reset to nulls, so a later call to madePair would make a new pair.
  pair() = {};
}

ClipboardPair& madePair() {
  ClipboardPair& made = pair();
  if (made.data == nullptr) {
    // Registration happens only on the branch that creates the pair, so the deletion is registered
    // once per creation.
    GlobalRegistry::add(&deleteClipboardPair, 0);
    made.data = new ClipboardData();
    made.notifier = new ClipboardNotifier(*made.data);
    if (QClipboard* clipboard = systemClipboard()) {
      QObject::connect(clipboard, &QClipboard::dataChanged, made.notifier, &ClipboardNotifier::clipboardDataChanged);
    }
  }
  return made;
}

}  // namespace

void ClipboardData::setText(const WString& text) {
  if (busy_) return;
  DefaultTransferableData::setText(text);
  QClipboard* clipboard = systemClipboard();
  if (clipboard == nullptr) return;
  writing_ = true;
  // An empty text clears the system clipboard rather than storing an empty string.
  if (text.empty()) {
    clipboard->clear();
  } else {
    clipboard->setText(toQString(text));
  }
  writing_ = false;
}

WString ClipboardData::getText() const { return toWString(getClipboardQText()); }

bool ClipboardData::hasText() const { return hasClipboardText(); }

void ClipboardData::clear() {
  // The base-class clear runs under busy_. The system clipboard is then cleared, and the
  // dataChanged that follows resets payloads that are already empty.
  busy_ = true;
  DefaultTransferableData::clear();
  busy_ = false;
  if (QClipboard* clipboard = systemClipboard()) clipboard->clear();
}

void ClipboardData::resetPayloads() {
  if (writing_) return;
  busy_ = true;
  DefaultTransferableData::clear();
  busy_ = false;
}

void ClipboardNotifier::clipboardDataChanged() {
  data_.resetPayloads();
  emit dataChanged();
}

ClipboardNotifier* getClipboardNotifier() { return madePair().notifier; }

ClipboardData& getClipboardData() { return *madePair().data; }

void setClipboardText(const WString& text) { getClipboardData().setText(text); }

WString getClipboardText() { return toWString(getClipboardQText()); }

QString getClipboardQText() {
  // Called for its side effect: the notifier exists and is connected before the first read.
  madePair();
  QClipboard* clipboard = systemClipboard();
  return clipboard == nullptr ? QString() : clipboard->text();
}

// This relies on QClipboard::text distinguishing a null result from an empty one.
bool hasClipboardText() { return !getClipboardQText().isNull(); }

}  // namespace zor::ui::qt
