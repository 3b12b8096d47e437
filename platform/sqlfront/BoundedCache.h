#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

// The one way the statement caches bound themselves: at most a given number of values, the least recently
// used given up first, and a hook that sees each value given up (to finalize a prepared statement, or to
// deallocate it on the server). What each cache keys its values by, and why a hit is safe, is written in
// docs/architecture.md ("The statement caches").
namespace velmoric::sqlfront {

template <typename Key, typename Value>
class BoundedCache {
 public:
  // Called with each value the bound pushes out, a replaced value, and each value Clear gives up. The value
  // is out of the cache already when the hook runs; what the hook raises goes on to the caller.
  using Evicted = std::function<void(Value& value)>;

  // bound 0 counts as 1.
  explicit BoundedCache(std::size_t bound, Evicted evicted = {})
      : bound_(std::max<std::size_t>(bound, 1)), evicted_(std::move(evicted)) {}
  // Drops the values without the hook: an owner whose values need it calls Clear first.
  ~BoundedCache() = default;
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;

  // The value kept under key, now the most recently used; nullptr when there is none.
  Value* Find(const Key& key) {
    const auto found = slots_.find(key);
    if (found == slots_.end()) return nullptr;
    Touch(found->second);
    return &found->second.value;
  }

  // The most recently used value for which matches(key, value) holds, now the most recently used; nullptr
  // when none does. The values are tried most recent first.
  template <typename Matches>
  Value* FindIf(Matches&& matches) {
    for (Slot* slot : uses_) {
      if (matches(slot->entry->first, slot->value)) {
        Touch(*slot);
        return &slot->value;
      }
    }
    return nullptr;
  }

  // Keeps value under key as the most recently used. A value kept under key already is replaced; otherwise
  // the least recently used value makes room when the cache is full.
  Value& Insert(Key key, Value value) {
    if (const auto found = slots_.find(key); found != slots_.end()) {
      Touch(found->second);
      Value old = std::exchange(found->second.value, std::move(value));
      if (evicted_) evicted_(old);
      return found->second.value;
    }
    MakeRoom();
    const auto placed = slots_.try_emplace(std::move(key), Slot{std::move(value), nullptr, {}}).first;
    Slot& slot = placed->second;
    slot.entry = &*placed;
    uses_.push_front(&slot);
    slot.use = uses_.begin();
    return slot.value;
  }

  // Gives up the least recently used value when the cache is full, so that the next Insert of a new key
  // gives up nothing. For an owner that must free its room before it makes the new value.
  void MakeRoom() {
    if (slots_.size() < bound_) return;
    Value value = TakeOldest();
    if (evicted_) evicted_(value);
  }

  // Gives up every value, each through the hook.
  void Clear() {
    while (!uses_.empty()) {
      Value value = TakeOldest();
      if (evicted_) evicted_(value);
    }
  }

  // Drops every value without the hook: for values that are gone already (a server that lost its prepared
  // statements).
  void Forget() {
    uses_.clear();
    slots_.clear();
  }

  std::size_t Size() const { return slots_.size(); }
  std::size_t Bound() const { return bound_; }

 private:
  struct Slot;
  using Uses = std::list<Slot*>;  // most recently used first
  struct Slot {
    Value value;
    const std::pair<const Key, Slot>* entry = nullptr;  // the map's node, which holds the key once
    typename Uses::iterator use;
  };

  void Touch(Slot& slot) { uses_.splice(uses_.begin(), uses_, slot.use); }

  // The least recently used value, out of the cache.
  Value TakeOldest() {
    const auto found = slots_.find(uses_.back()->entry->first);
    uses_.pop_back();
    Value value = std::move(found->second.value);
    slots_.erase(found);
    return value;
  }

  std::size_t bound_;
  Evicted evicted_;
  std::unordered_map<Key, Slot> slots_;  // nodes stay where they are: Uses points into them
  Uses uses_;
};

}  // namespace velmoric::sqlfront
