/*
 * Builds the readable text of a ParseInfo, which DefaultHandler::fatalError puts into the
 * exception it raises.
 */
#include "zor/xml/parseinfo.h"

#include "zor/stringconverter.h"

namespace zor::xml {

WString ParseInfo::toString() const {
  WString text;
  if (!message.empty()) text += u"Message ... = " + message + u"\n";
  if (line >= 0) text += u"Line ..... = " + StringConverter::toWString(line) + u"\n";
  if (column >= 0) text += u"Column ... = " + StringConverter::toWString(column) + u"\n";
  if (!publicId.empty()) text += u"Public ID ... = " + publicId + u"\n";
  // Taken before the system id line, so the fallback line needs both the first four fields and the
  // system id to be missing: a ParseInfo holding only a system id gives that single line.
  const bool nothingYet = text.empty();
  if (!systemId.empty()) text += u"System ID ... = " + systemId + u"\n";
  if (systemId.empty() && nothingYet) text += u"There is no information available.\n";
  return text;
}

}  // namespace zor::xml
