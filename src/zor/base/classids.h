// Class ids of the namespace zor::base (namespace id 2).
#pragma once

#include "zor/types.h"

namespace zor::base::classid {

// Each id holds the namespace id 2 above the low 16 bits; all ids below are distinct, though not
// consecutive (0x20017, 0x20019 and 0x2001A are unused here).
inline constexpr Uid Event = 0x20001;
inline constexpr Uid StorableWindowsPath = 0x20012;
inline constexpr Uid Storable = 0x20013;
inline constexpr Uid LinkParentBase = 0x20014;
inline constexpr Uid ArrayElementNode = 0x20015;
inline constexpr Uid LinkParent = 0x20016;
inline constexpr Uid Array = 0x20018;
inline constexpr Uid ReferenceBase = 0x2001B;
inline constexpr Uid LinkChildBase = 0x2001C;
inline constexpr Uid LinkChild = 0x2001D;
inline constexpr Uid Reference = 0x2001E;
inline constexpr Uid StrictReference = 0x2001F;
inline constexpr Uid ArrayElementReference = 0x20020;
// Listing order is not numeric order: 0x2005F sits between 0x20020 and 0x2002B, so a free value
// cannot be judged from the neighbouring lines.
inline constexpr Uid DynamicDependencyLinkChild = 0x2005F;
inline constexpr Uid ArrayChange = 0x2002B;
inline constexpr Uid SimpleNameGenerator = 0x2003B;
inline constexpr Uid Notification = 0x2002C;
inline constexpr Uid CompositeNotification = 0x20033;
inline constexpr Uid ChangeEvent = 0x20034;
inline constexpr Uid ModificationEvent = 0x2003E;
inline constexpr Uid LogSequence = 0x2003F;
inline constexpr Uid LogHistory = 0x20040;
inline constexpr Uid CustomizableChange = 0x20041;
inline constexpr Uid Customizable = 0x2002F;
inline constexpr Uid Element = 0x20030;
inline constexpr Uid CollectionBase = 0x20031;
inline constexpr Uid Collection = 0x20037;
inline constexpr Uid CollectionFacade = 0x20039;
inline constexpr Uid ListElement = 0x20049;
inline constexpr Uid SimpleCollectionInterface = 0x2007B;
inline constexpr Uid CollectionInterface = 0x2007D;
inline constexpr Uid SortedCollection = 0x2007E;
inline constexpr Uid ProxyElement = 0x20083;
// The permission classes take 0x20064 and 0x20067 to 0x2006A, while the collection ids listed
// above reach 0x20083.
inline constexpr Uid PermissionSet = 0x20064;
inline constexpr Uid PermissionGroup = 0x20067;
inline constexpr Uid CompositePermissionSet = 0x20068;
inline constexpr Uid MutablePermissionSet = 0x20069;
inline constexpr Uid RootPermissionSet = 0x2006A;

}  // namespace zor::base::classid
