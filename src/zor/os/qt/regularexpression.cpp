/*
 * Wraps QRegExp behind a private class so the header needs no Qt. Each call converts the UTF-16
 * text to a QString, and `cap` reads the groups that QRegExp kept from the most recent search.
 */
#include "zor/os/qt/regularexpression.h"

#include <QRegExp>
#include <QString>

namespace zor::os::qt {

class RegularExpressionPrivateData : public QRegExp {
 public:
  using QRegExp::QRegExp;
};

RegularExpression::RegularExpression(const WString& pattern)
    : data_(new RegularExpressionPrivateData(QString::fromStdU16String(pattern), Qt::CaseSensitive, QRegExp::RegExp)) {}

RegularExpression::RegularExpression(RegularExpression&& other) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&& other) noexcept = default;
RegularExpression::~RegularExpression() = default;

std::int32_t RegularExpression::indexIn(const WString& text) {
  // Searches from offset 0. The groups of this search are what a later `cap` returns.
  return data_->indexIn(QString::fromStdU16String(text), 0);
}

WString RegularExpression::cap(std::int32_t n) const { return data_->cap(n).toStdU16String(); }

}  // namespace zor::os::qt
