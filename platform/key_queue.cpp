/*
 * Each stored byte records whether it starts a two-byte key, so eviction can drop whole keys; the
 * mutex guards the deque, and arrived_ wakes a blocked pop.
 */
#include "platform/key_queue.h"

namespace platform {

void KeyQueue::push(std::span<const std::uint8_t> key) {
  if (key.empty() || key.size() > 2) return;
  {
    std::lock_guard lock(mutex_);
    // Eviction frees room before adding, one whole key at a time: a pair head takes its second
    // byte with it, so the front never holds a lone code byte.
    while (bytes_.size() + key.size() > capacity) {
      const bool pair = bytes_.front().pair_head;
      bytes_.pop_front();
      if (pair) bytes_.pop_front();
    }
    for (std::size_t i = 0; i < key.size(); ++i)
      bytes_.push_back({key[i], key.size() == 2 && i == 0});
  }
  arrived_.notify_one();
}

std::uint8_t KeyQueue::take_locked() {
  const std::uint8_t value = bytes_.front().value;
  bytes_.pop_front();
  return value;
}

std::uint8_t KeyQueue::pop() {
  std::unique_lock lock(mutex_);
  // The predicate lets pop sleep through spurious wakeups until a byte is really there.
  arrived_.wait(lock, [&] { return !bytes_.empty(); });
  return take_locked();
}

void KeyQueue::clear() {
  std::lock_guard lock(mutex_);
  bytes_.clear();
}

std::size_t KeyQueue::size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

}  // namespace platform
