// Hashes keyed per process (host/keyedhash.h), for the tables that a read fills with the identifiers
// and numbers of a document: whoever writes the document cannot choose keys that meet in a few slots
// of a table.
#pragma once

#include "host/keyedhash.h"

namespace zor::base {

using host::HashKey;
using host::keyedHash;
using host::sipHash;

}  // namespace zor::base
