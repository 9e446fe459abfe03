// A point: x, y.
#pragma once

// Holds two freely writable coordinates, both zero unless given to the constructor.
class Point {
public:
    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    virtual ~Point() = default;
    Point(const Point&) = default;
    Point& operator=(const Point&) = default;

    int x = 0;
    int y = 0;
};
