#include "platform/window_thread.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/desktop/saved_pictures.h"

namespace platform {
namespace {

constexpr auto frame_interval = std::chrono::milliseconds(16);  // repaint interval while a frame is drawn

// Whether this thread is a window thread: a fault here cannot wait for the
// window to close.
thread_local bool on_window_thread = false;

}  // namespace

std::string WindowThread::open(const Surface& surface, std::string_view title, const Presentation& presentation) {
  close();
  surface_ = &surface;
  title_ = title;
  presentation_ = presentation;
  keys_.clear();
  drawing_ = true;
  frames_finished_ = 0;
  quit_ = false;
  destroyed_ = false;
  {
    std::lock_guard lock(mutex_);
    state_ = State::opening;
    failure_.clear();
    waiting_ = false;
    save_asked_ = false;
  }
  thread_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return state_ != State::opening; });
  if (state_ == State::failed) {
    lock.unlock();
    thread_.join();
    return failure_;
  }
  return {};
}

void WindowThread::close() {
  if (!thread_.joinable()) return;
  quit_ = true;
  wake();
  thread_.join();
}

bool WindowThread::close_at_exit() {
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return false;
  }
  close();
  return true;
}

void WindowThread::close_after_fault(int limit_ms) {
  if (!thread_.joinable() || on_window_thread) return;
  quit_ = true;
  wake();
  // Polled, not joined: the window thread may wait for a lock the faulting
  // thread holds, and then never ends.
  constexpr int poll_ms = 10;
  for (int waited = 0; !destroyed_ && waited < limit_ms; waited += poll_ms)
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
}

std::uint8_t WindowThread::wait_key() {
  std::vector<std::uint8_t> picture;
  {
    std::lock_guard lock(mutex_);
    waiting_ = true;
    if (save_asked_) picture = surface_->copy();
    save_asked_ = false;
  }
  drawing_ = false;
  ++frames_finished_;
  wake();
  if (!picture.empty()) save_picture(surface_->width(), surface_->height(), picture);
  const std::uint8_t key = keys_.pop();
  {
    std::lock_guard lock(mutex_);
    waiting_ = false;
  }
  drawing_ = true;
  wake();
  return key;
}

void WindowThread::give_key(const KeyCodes& codes) {
  if (codes.size) keys_.push(std::span(codes.bytes.data(), codes.size));
}

void WindowThread::ask_to_close() {
  const std::uint8_t close_request[] = {0, 107};
  keys_.push(close_request);
}

void WindowThread::save_finished_picture() {
  std::vector<std::uint8_t> picture;
  {
    std::lock_guard lock(mutex_);
    if (waiting_)
      picture = surface_->copy();
    else
      save_asked_ = true;
  }
  if (!picture.empty()) save_picture(surface_->width(), surface_->height(), picture);
}

void WindowThread::report(State state, std::string why) {
  std::lock_guard lock(mutex_);
  state_ = state;
  failure_ = std::move(why);
  changed_.notify_all();
}

void WindowThread::run() {
  on_window_thread = true;
  if (std::string why = create(); !why.empty()) {
    destroy();
    return report(State::failed, std::move(why));
  }
  report(State::open);
  loop();
  destroy();
  destroyed_ = true;
}

void WindowThread::loop() {
  using clock = std::chrono::steady_clock;
  unsigned frames_shown = frames_finished_;
  bool exposed = false, was_drawing = false;
  clock::time_point last_repaint = clock::now(), frame_began = last_repaint;
  for (;;) {
    exposed |= handle_events();
    if (quit_) return;

    const auto now = clock::now();
    const bool drawing = drawing_;
    const unsigned finished = frames_finished_;
    if (drawing && !was_drawing) frame_began = now;
    was_drawing = drawing;
    // A frame quicker than one refresh goes straight from the last finished
    // picture to the next one; a slower one is seen building up.
    const auto due = std::max(last_repaint, frame_began) + frame_interval;
    if (exposed || finished != frames_shown || (drawing && now >= due)) {
      frames_shown = finished;
      exposed = false;
      repaint();
      last_repaint = clock::now();
      continue;  // the repaint may have brought events of its own
    }
    sleep(drawing ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()) : -1);
  }
}

}  // namespace platform
