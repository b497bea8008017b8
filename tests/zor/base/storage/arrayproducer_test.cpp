#include "zor/base/storage/arrayproducer.h"

#include <type_traits>

namespace zor::base {
namespace {

// The producer is declared for the XML reader and made with the dependency list; this only checks
// that its header stands on its own.
static_assert(std::is_base_of_v<SmartBodyTmpl<Mutex>, ArrayProducer>);
static_assert(!std::is_copy_constructible_v<ArrayProducer>);

}  // namespace
}  // namespace zor::base
