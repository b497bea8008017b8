#include "zor/vrmbc.h"

#include "zor/exception.h"
#include "zor/records.h"

namespace zor {

namespace {
// Build 0 is the finished version: it ranks after every build.
unsigned buildRank(std::uint8_t build) { return build == 0 ? 256u : build; }
}  // namespace

bool Vrmbc::operator<(const Vrmbc& other) const {
  if (version_ != other.version_) return version_ < other.version_;
  if (release_ != other.release_) return release_ < other.release_;
  if (modification_ != other.modification_) return modification_ < other.modification_;
  return buildRank(build_) < buildRank(other.build_);
}

FinalizedVrmbc::FinalizedVrmbc(const Vrmbc& vrmbc, std::uint32_t finalization)
    : Vrmbc(vrmbc), finalization_(finalization) {
  validate();
}

FinalizedVrmbc& FinalizedVrmbc::operator=(const FinalizedVrmbc& other) {
  Vrmbc::operator=(other);
  finalization_ = other.finalization_;
  validate();
  return *this;
}

void FinalizedVrmbc::validate() const {
  if (finalization_ != 0 && build_ == 0) raise(MSG_VrmbcFinalizedNotCompleted, FNC_validate, CLS_Vrmbc, "vrmbc", 0);
}

}  // namespace zor
