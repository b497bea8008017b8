#include "host/keyedhash.h"

#include <chrono>
#include <exception>
#include <random>

namespace host {

HashKey HashKey::random() {
  HashKey key;
  try {
    std::random_device source;
    auto word = [&] { return std::uint64_t{source()} << 32 | source(); };
    key.k0 = word();
    key.k1 = word();
  } catch (const std::exception&) {
    // No random source: the clock and where this process lives in memory still differ from run to
    // run, mixed so that every bit of the key depends on them.
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto place = reinterpret_cast<std::uintptr_t>(&key);
    const HashKey mixer{now, place};
    key.k0 = sipHash<2, 4>(now ^ place, mixer);
    key.k1 = sipHash<2, 4>(key.k0, mixer);
  }
  return key;
}

}  // namespace host
