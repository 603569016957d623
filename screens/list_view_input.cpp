// The list view's scrolling and pen input: the scroll step with its bounce at both ends, pen down,
// move and up with taps, buttons and the edit-mode drag, and coasting after a flick.
#include <algorithm>
#include <cmath>

#include "gfx/blit.h"
#include "gfx/image.h"
#include "platform/clock.h"
#include "screens/list_view.h"

namespace {

bool Within(int32_t a, int32_t b, int32_t slop) { return std::abs(a - b) <= slop; }

}  // namespace

// offset is 0 with the list at its top and falls to the negative minimum_offset at its end, so a
// positive delta moves towards the end. A minimum of 0 means there is nothing to scroll.
void ListView::ScrollBy(int32_t delta) {
  if (minimum_offset == 0) return;
  offset -= delta;
  if (overscrolled && !pen_down) {
    // A bounce is running: it ends at the edge it returns to.
    if ((velocity > 0 && offset < 0) || (velocity < 0 && offset > minimum_offset)) {
      // Example: with a minimum of -500, a step of 30 from -490 gives -520 and turns the velocity
      // negative; a next step of -27 would reach -493, past the edge, so the offset is set to -500
      // and the motion stops.
      offset = velocity > 0 ? 0 : minimum_offset;
      velocity = 0;
      sample_time = 0;
      overscrolled = 0;
    }
    return;
  }
  if (offset >= minimum_offset && offset <= 0) {
    overscrolled = 0;
  } else {
    overscrolled = 1;
    // Without the pen the motion turns round here and the list comes back by itself; under the pen
    // it stays where it was dragged until PenUp starts the return.
    if (!pen_down) velocity = -velocity;
  }
}

int ListView::PenDown(int32_t x, int32_t y, int32_t* pen_y_cell, DWORD* tick_cell) {
  pressed_index = -1;
  drag_index = -1;
  pen_down = 0;

  // The band above the list sends it home.
  if (x >= area_left && x < area_right - 60 && y >= 0 && y < top_band_height) {
    if (offset < -area_bottom) offset = -area_bottom;
    if (offset >= 0) {
      offset = 0;
      velocity = 0;
      sample_time = 0;
    } else {
      // A negative velocity moves towards the top in Coast, which runs only with a nonzero
      // sample_time; pen_down is still 0, so its next call starts the motion.
      velocity = -area_bottom;
      sample_time = 1;
    }
    return 0;
  }

  if (has_button_row && button_picture) {
    const int32_t y1 = button_y + list_top + offset;
    const bool in_row = y >= y1 && y < y1 + button_picture->height;
    const bool on_left = in_row && x >= left_button_x && x < left_button_x + button_width;
    const bool on_right =
        in_row && has_right_caption && x >= right_button_x && x < right_button_x + button_width;
    if (on_left || on_right) {
      pen_down = 1;
      (on_left ? left_button_pressed : right_button_pressed) = 1;
      velocity = 0;
      sample_time = 0;
      return 1;
    }
  }

  if (x < area_left || x >= area_right || y < area_top || y >= area_bottom) return 0;

  pen_down = 1;
  const DWORD now = GetTickCount();
  if (pen_y_cell) *pen_y_cell = y;
  if (tick_cell) *tick_cell = now;
  velocity = 0;
  sample_time = 0;
  pen_down_x = x;
  pen_y = y;
  pen_down_tick = now;
  const int32_t row = RowOfPoint(y);
  const int32_t count = GetCount();

  if (mode == LIST_MODE_EDIT) {
    if (row >= HeadRowCount() && row < count) {
      if (x < left_inset + (edit_left_picture ? edit_left_picture->width : 0)) {
        pressed_index = row;
      } else if (x > width - (edit_right_picture ? edit_right_picture->width : 0)) {
        // The row's picture follows the pen: edit marks around its ring image.
        if (CreateBlankImage(&drag_picture, display, width, row_height, 0xFF, 0, 0)) {
          int32_t x0 = left_inset;
          if (edit_left_picture && edit_left_picture->pixels) {
            DrawImageToImage(&drag_picture, display, edit_left_picture, x0,
                             (row_height - edit_left_picture->height) / 2, 0, 0, 0, 0, SRCCOPY, 32);
            x0 += edit_left_picture->width;
          }
          const int32_t slot = SlotOfIndex(row);
          if (slot >= 0) {
            const GfxImage* image = &ring_images[static_cast<size_t>(slot)];
            if (image->pixels)
              DrawImageToImage(&drag_picture, display, image, x0, (row_height - image->height) / 2, 0, 0, 0,
                               0, SRCCOPY, 32);
          }
          if (edit_right_picture && edit_right_picture->pixels)
            DrawImageToImage(&drag_picture, display, edit_right_picture, width - edit_right_picture->width,
                             (row_height - edit_right_picture->height) / 2, 0, 0, 0, 0, BLEND_ALPHA, 32);
        }
        drag_index = row;
        drag_y = list_top + row * row_height + offset;
      }
    }
  } else if (row >= 0 && row < count &&
             !(item_flags.size() > static_cast<size_t>(row) &&
               (item_flags[static_cast<size_t>(row)] & ITEM_MARKED))) {
    pressed_index = row;
  }
  if (indicator_enabled) indicator_held = 1;
  return 1;
}

// Returns 1 while the press can still become a tap. dy is positive when the pen moves up, matching
// ScrollBy's delta.
int ListView::PenMove(int32_t x, int32_t y, double dy, int32_t dt) {
  if (left_button_pressed || right_button_pressed) return 0;
  if ((velocity > 0 && dy < 0) || (velocity < 0 && dy > 0)) {
    // A change of direction starts a new sample, so a flick is measured on its last stretch alone.
    velocity = dy;
    sample_time = dt;
  } else {
    velocity += dy;
    sample_time += dt;
  }
  if (drag_index != -1) {
    pen_y = y;
    const int32_t lo = list_top - row_height * 3 / 4;
    const int32_t hi = area_bottom - row_height / 4;
    if (y >= lo && y <= hi) drag_y = std::clamp(static_cast<int32_t>(drag_y - dy), lo, hi);
    return 0;
  }
  ScrollBy(static_cast<int32_t>(dy));
  if (!pen_down) return 0;
  if (Within(x, pen_down_x, touch_slop) && Within(y, pen_y, touch_slop) && y - offset > list_top) return 1;
  // Once the pen leaves the slop the tap is lost: PenUp wants a pressed_index, and moving back
  // does not restore it.
  pressed_index = -1;
  pen_down_tick = GetTickCount();
  return 0;
}

// Returns 1 for a tap on a row or a release inside the pressed button. A tap copies the row's
// display text, not its key.
int ListView::PenUp(int32_t x, int32_t y, BYTE at_rest, WCHAR* buffer, size_t capacity, int32_t* drag_from) {
  indicator_held = 0;
  if (overscrolled) {
    if (offset > 0) {
      // The distance beyond the edge becomes the velocity; with a sample_time of 1 Coast's step
      // overshoots the edge and ScrollBy stops the list there.
      velocity = offset;
      sample_time = 1;
    } else if (offset < minimum_offset) {
      velocity = offset - minimum_offset;
      sample_time = 1;
    } else {
      overscrolled = 0;
    }
  } else if (at_rest) {
    velocity = 0;
    sample_time = 0;
  }
  if (!pen_down) return 0;

  int result = 0;
  if (left_button_pressed || right_button_pressed) {
    const int32_t y1 = button_y + list_top + offset;
    const int32_t bx = left_button_pressed ? left_button_x : right_button_x;
    const bool inside =
        button_picture && y >= y1 && y < y1 + button_picture->height && x >= bx && x < bx + button_width;
    if (inside) {
      // The button's flag stays set on a hit, so it still tells which of the two was released.
      result = 1;
    } else {
      left_button_pressed = 0;
      right_button_pressed = 0;
    }
    pen_down = 0;
    return result;
  }

  if (Within(x, pen_down_x, touch_slop) && Within(y, pen_y, touch_slop) &&
      GetTickCount() - pen_down_tick > 80 && pressed_index >= 0) {
    auto node = ItemAt(pressed_index);
    if (buffer && node != items.end()) CopyListText(node->text, buffer, capacity);
    velocity = 0;
    sample_time = 0;
    indicator_alpha = 0;
    result = 1;
  } else {
    pressed_index = -1;
  }

  if (drag_index != -1) {
    const int32_t n = drag_index;
    const int32_t count = GetCount();
    if (drag_from) *drag_from = n;
    if (n >= 0 && n < count) {
      const int32_t from_top = drag_y - list_top - offset;
      // Integer division rounds towards zero, so a negative distance is floored by hand: with
      // 40-pixel rows, -5 gives row -1, not 0.
      const int32_t q = from_top < 0 ? -1 - (-from_top - 1) / row_height : from_top / row_height;
      const int32_t e = std::clamp(q + 1, HeadRowCount(), count);
      // e is the insertion point counted with the row still in place, f the row's index after the
      // move. Row 2 dropped at distance 200 with 40-pixel rows gives q 5, e 6 and f 5.
      const int32_t f = e <= n ? e : e - 1;
      if (f != n) {
        auto source = ItemAt(n);
        auto before = ItemAt(f > n ? f + 1 : f);
        // Splicing moves the node without copying it. A move down needs f + 1 because the row
        // itself still counts among the indices.
        items.splice(before, items, source);
        if (item_flags.size() == static_cast<size_t>(count)) {
          const BYTE flag = item_flags[static_cast<size_t>(n)];
          item_flags.erase(item_flags.begin() + n);
          item_flags.insert(item_flags.begin() + f, flag);
        }
      }
      // The current index follows its item: moving row 2 to 5 turns a current index of 4 into 3,
      // and moving row 5 to 3 turns 3 into 4.
      if (current_index == n)
        current_index = f;
      else if (current_index > n && current_index <= f)
        --current_index;
      else if (current_index < n && current_index >= f)
        ++current_index;
      RefreshRing();
    }
    ResetImage(&drag_picture, 0);
    drag_index = -1;
  }
  pen_down = 0;
  return result;
}

void ListView::Coast() {
  if (!pen_down && velocity != 0 && sample_time != 0) {
    // Example: a velocity of 20 with a sample_time of 100 gives a step of 36, and the velocity
    // then drops to 18 for the next call.
    const int32_t step = static_cast<int32_t>(velocity * 180 / sample_time);
    if (step == 0) {
      velocity = 0;
      sample_time = 0;
      overscrolled = 0;
    } else {
      ScrollBy(step);
      velocity *= 0.9;
    }
    return;
  }
  if (drag_index == -1) return;
  const int32_t h = row_height;
  const int32_t top_edge = list_top - h / 4;
  const int32_t bottom_edge = area_bottom - h * 3 / 4;
  auto clear = [this](int32_t at) {
    offset = at;
    velocity = 0;
    sample_time = 0;
    overscrolled = 0;
  };
  if (pen_y < top_edge) {
    drag_y = top_edge;
    // The further the pen is past the edge, the faster the list scrolls, up to one row height a
    // call: with 40-pixel rows, 10 pixels past gives 20, and 20 or more give 40.
    ScrollBy(-2 * std::min(top_edge - pen_y, h / 2));
    // With the pen down ScrollBy does not bounce, so the overshoot is cut off here.
    if (overscrolled && offset > 0) clear(0);
  }
  if (pen_y > bottom_edge) {
    drag_y = bottom_edge;
    ScrollBy(2 * std::min(pen_y - bottom_edge, h / 2));
    if (overscrolled && offset < minimum_offset) clear(minimum_offset);
  }
}

// Drops the press without a tap. The velocity is left alone, so motion still in it can go on in
// Coast.
void ListView::ResetPress() {
  pressed_index = -1;
  pen_down = 0;
}
