// Hashes keyed per process, for tables that others fill: the names of a folder that anyone can
// write, the identifiers and numbers of a document. The key is random, so whoever chooses the
// entries cannot choose ones that meet in a few slots of a table.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace host {

struct HashKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;

  // A new key from the system's random source.
  static HashKey random();
  // The key of this process, made on first use.
  static const HashKey& process() {
    static const HashKey key = random();
    return key;
  }
};

namespace detail {

struct SipState {
  explicit SipState(const HashKey& key)
      : v0(key.k0 ^ 0x736F6D6570736575u),
        v1(key.k1 ^ 0x646F72616E646F6Du),
        v2(key.k0 ^ 0x6C7967656E657261u),
        v3(key.k1 ^ 0x7465646279746573u) {}

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  template <int Rounds>
  void compress(std::uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < Rounds; ++i) round();
    v0 ^= word;
  }
  template <int Rounds>
  std::uint64_t finish() {
    v2 ^= 0xFF;
    for (int i = 0; i < Rounds; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }

  std::uint64_t v0, v1, v2, v3;
};

// SipHash-C-D of the bytes of `units`, each unit little-endian.
template <int C, int D, typename Unit>
std::uint64_t sipHashOfUnits(std::basic_string_view<Unit> units, const HashKey& key) {
  using Bits = std::make_unsigned_t<Unit>;
  constexpr std::size_t unitBits = 8 * sizeof(Unit);
  constexpr std::size_t perWord = 8 / sizeof(Unit);
  SipState state(key);
  const Unit* unit = units.data();
  std::size_t left = units.size();
  for (; left >= perWord; left -= perWord, unit += perWord) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < perWord; ++i) word |= std::uint64_t{static_cast<Bits>(unit[i])} << (unitBits * i);
    state.compress<C>(word);
  }
  // The last word: the units left over and the length in bytes (mod 256) in its top byte.
  std::uint64_t last = static_cast<std::uint64_t>(units.size() * sizeof(Unit)) << 56;
  for (std::size_t i = 0; i < left; ++i) last |= std::uint64_t{static_cast<Bits>(unit[i])} << (unitBits * i);
  state.compress<C>(last);
  return state.finish<D>();
}

}  // namespace detail

// SipHash-C-D of `bytes` under `key`.
template <int C, int D>
std::uint64_t sipHash(std::string_view bytes, const HashKey& key) {
  return detail::sipHashOfUnits<C, D>(bytes, key);
}

// SipHash-C-D of the bytes of `units`, each unit little-endian, under `key`.
template <int C, int D>
std::uint64_t sipHash(std::u16string_view units, const HashKey& key) {
  return detail::sipHashOfUnits<C, D>(units, key);
}

// SipHash-C-D of the eight bytes of `word`, little-endian, under `key`.
template <int C, int D>
std::uint64_t sipHash(std::uint64_t word, const HashKey& key) {
  detail::SipState state(key);
  state.compress<C>(word);
  state.compress<C>(std::uint64_t{8} << 56);
  return state.finish<D>();
}

// The hashes of the tables: SipHash-1-3, which is fast on short keys and, with the key unknown,
// gives no way to find keys that share slots.
inline std::uint64_t keyedHash(std::string_view bytes, const HashKey& key = HashKey::process()) {
  return sipHash<1, 3>(bytes, key);
}
inline std::uint64_t keyedHash(std::u16string_view units, const HashKey& key = HashKey::process()) {
  return sipHash<1, 3>(units, key);
}
inline std::uint64_t keyedHash(std::uint64_t word, const HashKey& key = HashKey::process()) {
  return sipHash<1, 3>(word, key);
}

}  // namespace host
