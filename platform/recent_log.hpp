#pragma once
// The latest entries of a record that tests and state dumps read (animation triggers, sound
// requests): a long session must not grow it without bound.
#include <cstddef>
#include <deque>
#include <utility>

template <class T, std::size_t Capacity>
class RecentLog {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  void push_back(T value) {
    if (entries_.size() == Capacity) entries_.pop_front();
    entries_.push_back(std::move(value));
    ++total_;
  }
  void clear() { entries_.clear(); }

  // Every entry ever pushed, those dropped since included: new entries since an earlier total
  // are the last (total() - earlier) ones, while that is at most size().
  std::size_t total() const { return total_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const T& front() const { return entries_.front(); }
  const T& back() const { return entries_.back(); }
  const T& operator[](std::size_t i) const { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<T> entries_;
  std::size_t total_ = 0;
};
