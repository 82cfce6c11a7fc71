// A vector that owns its elements through std::unique_ptr and hands out plain
// pointers: the game's countries and computer opponents are read as pointers
// everywhere, and deleted in exactly one place, the game's teardown.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <typename T>
class tOwningVector {
public:
  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    const_iterator() = default;
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : it_(it) {}
    T* operator*() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++it_;
      return old;
    }
    const_iterator& operator--() {
      --it_;
      return *this;
    }
    const_iterator& operator+=(difference_type n) {
      it_ += n;
      return *this;
    }
    const_iterator operator+(difference_type n) const { return const_iterator(it_ + n); }
    const_iterator operator-(difference_type n) const { return const_iterator(it_ - n); }
    difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
    T* operator[](difference_type n) const { return it_[n].get(); }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }
    bool operator!=(const const_iterator& o) const { return it_ != o.it_; }
    bool operator<(const const_iterator& o) const { return it_ < o.it_; }

  private:
    typename std::vector<std::unique_ptr<T>>::const_iterator it_;
  };
  using iterator = const_iterator;

  tOwningVector() = default;
  tOwningVector(const tOwningVector&) = delete;
  tOwningVector& operator=(const tOwningVector&) = delete;

  // Takes ownership; null is stored as an empty place.
  void push_back(T* element) { items_.emplace_back(element); }
  void push_back(std::unique_ptr<T> element) { items_.push_back(std::move(element)); }
  T* operator[](size_t i) const { return items_[i].get(); }
  T* at(size_t i) const { return items_.at(i).get(); }
  T* front() const { return items_.front().get(); }
  T* back() const { return items_.back().get(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void reserve(size_t n) { items_.reserve(n); }
  // Deletes every element, the last first.
  void clear() {
    while (!items_.empty()) items_.pop_back();
  }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }
  // The elements as plain pointers, for readers that take a vector.
  operator std::vector<T*>() const { return std::vector<T*>(begin(), end()); }

private:
  std::vector<std::unique_ptr<T>> items_;
};

// Deletes what a container owns and empties it, whether it holds plain
// pointers (each deleted) or owning ones (the clear frees them).
template <typename T>
void FreeOwned(T* p) {
  delete p;
}
template <typename T>
void FreeOwned(std::unique_ptr<T>&) {}
template <typename Container>
void DestroyAll(Container& c) {
  for (auto& p : c) FreeOwned(p);
  c.clear();
}
