// Static log records of the namespace zor::xml.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::xml {

// The one namespace record that every message, class and function record below points to; being
// inline constexpr, it is a single object in all translation units that include this header, so
// those pointers hold the same address.
inline constexpr NamespaceRecord NS_zor_xml{37, "NS_zor_xml"};

// Messages.
inline constexpr MessageRecord MSG_AttributeIndexOutOfRange{1, u"\uE000Attribute index out of range.", &NS_zor_xml};
inline constexpr MessageRecord MSG_AttributeNotFound{2, u"\uE000Attribute not found.", &NS_zor_xml};
// Unlike the other messages, its text has no leading U+E000 unit; its one slot, %1, is filled by
// XmlReader::parse with untranslatedMarkChar followed by the text of a ParseInfo.
inline constexpr MessageRecord MSG_FatalParseError{3, u"Fatal parse error: [%1|error description].", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidDataTag{4, u"\uE000Invalid data tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidStdVersion{5, u"\uE000Invalid STD version.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidScdVersion{6, u"\uE000Invalid SCD version.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidArrayTag{7, u"\uE000Invalid array tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidStorableTag{8, u"\uE000Invalid storable tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidCustomizableTag{9, u"\uE000Invalid customizable tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidArrayElementTag{10, u"\uE000Invalid array element tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidValueTag{11, u"\uE000Invalid value tag.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidTagName{12, u"\uE000Invalid tag name.", &NS_zor_xml};
// The ids jump here from 12 to 18, and further down 26 comes before 25, so a new message's id
// cannot be taken from its place in the list.
inline constexpr MessageRecord MSG_ObjectAddressNotFound{18, u"\uE000Object address not found.", &NS_zor_xml};
// Two slots: %1 for the encoding and %2 for the byte offset.
inline constexpr MessageRecord MSG_InvalidByteSequence{19, u"\uE000The document holds an invalid [%1|Encoding] sequence at byte [%2|Offset].", &NS_zor_xml};
inline constexpr MessageRecord MSG_UnsupportedEncoding{20, u"\uE000The encoding '[%1|Encoding]' is not supported.", &NS_zor_xml};
inline constexpr MessageRecord MSG_UnresolvedEntity{21, u"\uE000The entity '[%1|Name]' cannot be resolved.", &NS_zor_xml};
inline constexpr MessageRecord MSG_ValueOutsideArray{22, u"\uE000A value lies outside every array.", &NS_zor_xml};
// %1 carries the index the element names and %2 the position at which it was found.
inline constexpr MessageRecord MSG_IndexDoesNotMatchPosition{23, u"\uE000Element index [%1|Index] does not match its position [%2|Position].", &NS_zor_xml};
inline constexpr MessageRecord MSG_ValueCanNotBeWritten{24, u"\uE000A value of type [%1|Type] can not be written.", &NS_zor_xml};
inline constexpr MessageRecord MSG_NestedTooDeeply{26, u"\uE000The document is nested deeper than [%1|Limit] levels.", &NS_zor_xml};
inline constexpr MessageRecord MSG_SeparatorCanNotBeWritten{25, u"\uE000The separator '[%1|Separator]' can not be written.", &NS_zor_xml};
inline constexpr MessageRecord MSG_EntityDeclared{27, u"\uE000The document declares an entity; documents with entity declarations are not read.", &NS_zor_xml};
inline constexpr MessageRecord MSG_InvalidCharacterReference{28, u"\uE000The character reference '[%1|Reference]' names no character.", &NS_zor_xml};
// These three messages name the element by its index in %1.
inline constexpr MessageRecord MSG_ElementWithoutValue{29, u"\uE000Element [%1|Index] holds no value.", &NS_zor_xml};
inline constexpr MessageRecord MSG_IdentifierAfterValue{30, u"\uE000The identifier of element [%1|Index] comes after its value.", &NS_zor_xml};
inline constexpr MessageRecord MSG_IdentifierTwice{31, u"\uE000Element [%1|Index] has more than one identifier.", &NS_zor_xml};

// Classes.
inline constexpr ClassRecord CLS_ArrayHandler{"CLS_ArrayHandler", &NS_zor_xml};
// Each class record holds only its name, spelled with the CLS_ prefix, and the namespace, with no
// id; CLS_XmlReader is the one XmlReader::parse passes when it raises.
inline constexpr ClassRecord CLS_ArrayReader{"CLS_ArrayReader", &NS_zor_xml};
inline constexpr ClassRecord CLS_ArrayWriter{"CLS_ArrayWriter", &NS_zor_xml};
inline constexpr ClassRecord CLS_Attributes{"CLS_Attributes", &NS_zor_xml};
inline constexpr ClassRecord CLS_DefaultHandler{"CLS_DefaultHandler", &NS_zor_xml};
inline constexpr ClassRecord CLS_QtInputSource{"CLS_QtInputSource", &NS_zor_xml};
inline constexpr ClassRecord CLS_XmlReader{"CLS_XmlReader", &NS_zor_xml};
inline constexpr ClassRecord CLS_XmlWriter{"CLS_XmlWriter", &NS_zor_xml};

// Functions.
#define ZOR_XML_FUNCTION_RECORD(name) inline constexpr FunctionRecord FNC_##name{"FNC_" #name, &NS_zor_xml}
// Each use defines FNC_<name> with the text "FNC_<name>"; this one becomes
// FNC_detectEncoding{"FNC_detectEncoding", &NS_zor_xml}. The macro is undefined after the list, so
// includers never see it.
ZOR_XML_FUNCTION_RECORD(detectEncoding);
ZOR_XML_FUNCTION_RECORD(endId);
ZOR_XML_FUNCTION_RECORD(endArrayElement);
ZOR_XML_FUNCTION_RECORD(endArrayValue);
ZOR_XML_FUNCTION_RECORD(endCustomizableValue);
ZOR_XML_FUNCTION_RECORD(endStorableValue);
ZOR_XML_FUNCTION_RECORD(fatalError);
ZOR_XML_FUNCTION_RECORD(getAddress);
ZOR_XML_FUNCTION_RECORD(getLocalName);
ZOR_XML_FUNCTION_RECORD(getQName);
ZOR_XML_FUNCTION_RECORD(getType);
ZOR_XML_FUNCTION_RECORD(getUri);
ZOR_XML_FUNCTION_RECORD(getValue);
ZOR_XML_FUNCTION_RECORD(next);
// FNC_parse is the record XmlReader::parse passes to raise and raiseFatal.
ZOR_XML_FUNCTION_RECORD(parse);
ZOR_XML_FUNCTION_RECORD(skippedEntity);
ZOR_XML_FUNCTION_RECORD(startArray);
ZOR_XML_FUNCTION_RECORD(startArrayElement);
ZOR_XML_FUNCTION_RECORD(startCustomizable);
ZOR_XML_FUNCTION_RECORD(startData);
ZOR_XML_FUNCTION_RECORD(startElement);
ZOR_XML_FUNCTION_RECORD(startLinkValue);
ZOR_XML_FUNCTION_RECORD(startReference);
ZOR_XML_FUNCTION_RECORD(startStorable);
ZOR_XML_FUNCTION_RECORD(startValue);
ZOR_XML_FUNCTION_RECORD(setVersions);
ZOR_XML_FUNCTION_RECORD(storeValue);
ZOR_XML_FUNCTION_RECORD(write);
// Each name may be used once: a second use with the same name would define the same FNC_ variable
// twice in this namespace and fail to compile.
ZOR_XML_FUNCTION_RECORD(writeValue);
#undef ZOR_XML_FUNCTION_RECORD

}  // namespace zor::xml
