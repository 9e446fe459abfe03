// A rectangle: left, top, right, bottom.
#pragma once

// Stores four edges and derives its size from them: left 10 and right 30 give width 20, while
// swapped edges give a negative one.
class Rect {
public:
    Rect() = default;
    Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    virtual ~Rect() = default;
    Rect(const Rect&) = default;
    Rect& operator=(const Rect&) = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
