#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/line_walk.h"

namespace platform {

namespace {

// A line whose ends lie in the area: so does every pixel of it, and none is
// tested. Plain stores, as in clear: the caller's lock keeps a repaint out.
void line_inside(std::uint8_t* pixels, int width, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  walk_line_offsets(x1, y1, x2, y2, width, [pixels, colour](std::ptrdiff_t offset) { pixels[offset] = colour; });
}

// A non-negative number below 2^128, as two 64-bit halves: products of
// numbers below 2^64 without a 128-bit type, which 32-bit targets lack.
struct Wide {
  std::uint64_t high, low;
  friend bool operator<=(const Wide& l, const Wide& r) {
    return l.high != r.high ? l.high < r.high : l.low <= r.low;
  }
};

Wide multiply(std::uint64_t x, std::uint64_t y) {
  const std::uint64_t x_low = x & 0xffffffffu, x_high = x >> 32, y_low = y & 0xffffffffu, y_high = y >> 32;
  const std::uint64_t low_low = x_low * y_low, high_low = x_high * y_low, low_high = x_low * y_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xffffffffu) + (low_high & 0xffffffffu);
  return {x_high * y_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xffffffffu)};
}

Wide add(Wide x, Wide y) {
  const std::uint64_t low = x.low + y.low;
  return {x.high + y.high + (low < x.low ? 1 : 0), low};
}

}  // namespace

void Surface::resize(int width, int height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  pixels_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width) * height);  // zeroed
}

void Surface::clear(std::uint8_t colour) {
  // Plain stores: only the drawing thread plots, and a repaint waits for the lock.
  std::lock_guard lock(mutex_);
  if (!pixels_) return;  // never sized: nothing to clear
  std::memset(pixels_.get(), colour, static_cast<std::size_t>(width_) * height_);
}

void Surface::line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  std::lock_guard lock(mutex_);
  if (inside(x1, y1) && inside(x2, y2)) {
    line_inside(pixels_.get(), width_, x1, y1, x2, y2, colour);
  } else {
    walk_line(x1, y1, x2, y2, [&](int x, int y) { plot(x, y, colour); });
  }
}

void Surface::span(int y, int x_from, int x_to, std::uint8_t colour) {
  if (y < 0 || y >= height_) return;
  x_from = std::max(x_from, 0);
  x_to = std::min(x_to, width_ - 1);
  for (int x = x_from; x <= x_to; ++x) plot(x, y, colour);
}

void Surface::filled_ellipse(int cx, int cy, int rx, int ry, std::uint8_t outline, std::uint8_t fill) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  // A pixel (dx, dy) belongs to the ellipse with semi-axes rx + 1/2 and
  // ry + 1/2: (2dx)^2 b^2 + (2dy)^2 a^2 <= a^2 b^2 with a = 2rx + 1, b = 2ry + 1.
  // That keeps it inside the box and gives round small discs. half(dy) is the
  // largest |dx| in row dy, -1 outside the ellipse. With radii up to 32768 the
  // products reach 2^64, so they are compared as 128-bit numbers.
  const std::uint64_t a = 2ULL * static_cast<unsigned>(rx) + 1, b = 2ULL * static_cast<unsigned>(ry) + 1;
  const std::uint64_t a2 = a * a, b2 = b * b;
  const Wide whole = multiply(a2, b2);
  auto inside_row = [&](std::uint64_t dx, std::uint64_t dy) {
    return add(multiply(4 * dx * dx, b2), multiply(4 * dy * dy, a2)) <= whole;
  };
  auto half = [&](long long dy) -> long long {
    if (dy < -ry || dy > ry) return -1;
    const std::uint64_t row = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    // An estimate from doubles, then exact steps to the largest dx that fits.
    const double room = static_cast<double>(a2) * static_cast<double>(b2) - 4.0 * static_cast<double>(row * row) * static_cast<double>(a2);
    long long h = std::llround(std::sqrt(std::max(room, 0.0) / (4.0 * static_cast<double>(b2))));
    h = std::min<long long>(h, rx);
    while (h >= 0 && !inside_row(static_cast<std::uint64_t>(h), row)) --h;
    while (h < rx && inside_row(static_cast<std::uint64_t>(h + 1), row)) ++h;
    return h;
  };
  std::lock_guard lock(mutex_);
  const int first = std::max(-ry, -cy), last = std::min(ry, height_ - 1 - cy);
  for (int dy = first; dy <= last; ++dy) {
    const long long h = half(dy);
    // Interior: both horizontal neighbours inside, and the pixels above and below.
    const long long inner = std::min({h - 1, half(dy - 1), half(dy + 1)});
    const int y = cy + dy;
    if (inner < 0) {
      span(y, static_cast<int>(cx - h), static_cast<int>(cx + h), outline);
      continue;
    }
    span(y, static_cast<int>(cx - h), static_cast<int>(cx - inner - 1), outline);
    span(y, static_cast<int>(cx - inner), static_cast<int>(cx + inner), fill);
    span(y, static_cast<int>(cx + inner + 1), static_cast<int>(cx + h), outline);
  }
}

std::vector<std::uint8_t> Surface::copy() const {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width_) * height_);
  for_each_row_locked([&](const std::uint8_t* row, int y) {
    std::copy(row, row + width_, picture.begin() + static_cast<std::ptrdiff_t>(y) * width_);
  });
  return picture;
}

}  // namespace platform
