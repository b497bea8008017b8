// An ordered list of owned listener functors under its own recursive lock.
//
// Delivery calls every functor in registration order while holding the lock. A listener may add
// or remove functors of the same list, or deliver on it again, from inside its call: a walk never
// unlinks a node and never destroys a functor; both wait until the outermost walk ends.
#pragma once

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "zor/base/event/functor1.h"
#include "zor/base/memory/mutex.h"
#include "zor/exception.h"

namespace zor::base {

// "Functor already in list."
[[noreturn]] void raiseFunctorAlreadyInList();
// Writes the exception a listener raised, which delivery then drops, to the log.
void logListenerException(const Exception& exception);

template <class R, class A>
class FunctorList1 {
 public:
  using Functor = Functor1Base<R, A>;

  // With `unique`, a functor equal to one already present is refused.
  explicit FunctorList1(bool unique) : unique_(unique) {}
  FunctorList1(const FunctorList1&) = delete;
  FunctorList1& operator=(const FunctorList1&) = delete;
  ~FunctorList1() = default;

  template <class Target>
  void add(Target* target, R (Target::*method)(A)) {
    MutexLocker<Mutex> locker(mutex_);
    add_W(std::make_unique<Functor1<Target, R, A>>(target, method));
  }

  // Appends a functor of any kind (a weak one, for instance).
  void add(std::unique_ptr<Functor> functor) {
    MutexLocker<Mutex> locker(mutex_);
    add_W(std::move(functor));
  }

  // Appends at the end; the caller holds the lock. A refused functor is deleted.
  void add_W(std::unique_ptr<Functor> functor) {
    if (unique_ && functor != nullptr) {
      for (const std::unique_ptr<Functor>& entry : entries_) {
        if (entry != nullptr && *entry == *functor) raiseFunctorAlreadyInList();
      }
    }
    entries_.push_back(std::move(functor));
  }

  // Drops every functor equal to the pair, and every one that is no longer valid.
  template <class Target>
  void remove(Target* target, R (Target::*method)(A)) {
    MutexLocker<Mutex> locker(mutex_);
    const Functor1<Target, R, A> probe(target, method);
    for (std::unique_ptr<Functor>& entry : entries_) {
      if (entry == nullptr) continue;
      if (entry->isValid() && *entry != probe) continue;
      discard(entry);
    }
    if (walks_ == 0) unlinkEmptyEntries();
  }

  bool hasValidFunctors() const {
    MutexLocker<Mutex> locker(mutex_);
    for (const std::unique_ptr<Functor>& entry : entries_) {
      if (entry != nullptr && entry->isValid()) return true;
    }
    return false;
  }

  // Calls every valid functor with the argument, in order. A functor whose target has gone is
  // dropped. A listener's Exception is logged and dropped, and delivery goes on; any other
  // exception ends the delivery and reaches the caller.
  void execute(A argument) {
    walkCalling([&argument](Functor& functor) { return functor.callIfValid(argument); },
                [](const Exception& exception) { logListenerException(exception); });
  }

  // Calls every valid functor with the argument, in order, and takes its answer as "keep me": a
  // functor that answers false, or whose target has gone, is dropped after its call. A listener's
  // Exception is handed to `failed` (the listener stays), and delivery goes on.
  template <class OnFailure>
  void executeKeeping(A argument, OnFailure&& failed) {
    walkCalling([&argument](Functor& functor) { return static_cast<bool>(functor.tryExecute(argument)); }, failed);
  }

 private:
  // Calls `call` on every functor under the lock; one for which it answers false is dropped. A
  // listener's Exception goes to `failed`, and the walk goes on.
  template <class Call, class OnFailure>
  void walkCalling(Call&& call, OnFailure&& failed) {
    MutexLocker<Mutex> locker(mutex_);
    Walk walk(*this);
    // Appending keeps the iterators valid, and nothing is unlinked before the outermost walk
    // ends, so the walk also reaches functors added by the listeners.
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      Functor* functor = entry->get();
      if (functor == nullptr) continue;
      bool keep = false;
      try {
        keep = call(*functor);
      } catch (const Exception& exception) {
        failed(exception);
        continue;
      }
      if (!keep && *entry != nullptr) discard(*entry);
    }
  }

  // Counts the walks in progress; the outermost one cleans up when it ends.
  class Walk {
   public:
    explicit Walk(FunctorList1& list) : list_(list) { ++list_.walks_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
      if (--list_.walks_ != 0) return;
      list_.unlinkEmptyEntries();
      list_.retired_.clear();
    }

   private:
    FunctorList1& list_;
  };

  // Empties the entry. While a walk runs the functor may be executing, so it is kept until the
  // outermost walk ends.
  void discard(std::unique_ptr<Functor>& entry) {
    if (walks_ > 0) {
      retired_.push_back(std::move(entry));
      entry.reset();
    } else {
      entry.reset();
    }
  }

  void unlinkEmptyEntries() {
    entries_.remove_if([](const std::unique_ptr<Functor>& entry) { return entry == nullptr; });
  }

  mutable Mutex mutex_;
  std::list<std::unique_ptr<Functor>> entries_;
  std::vector<std::unique_ptr<Functor>> retired_;
  int walks_ = 0;
  bool unique_;
};

}  // namespace zor::base
