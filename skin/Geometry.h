// Points, sizes and rectangles in pixels, as the skin and the painters use them.
#pragma once

#include <algorithm>

namespace skin {

struct Point {
    int x { 0 };
    int y { 0 };

    friend Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
    friend Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
    friend bool operator==(Point, Point) = default;
};

struct Size {
    int width { 0 };
    int height { 0 };

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(Size, Size) = default;
};

// A rectangle from its top-left corner (x, y) over width x height pixels;
// right() and bottom() are one past the last column and row.
struct Rect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };

    Rect() = default;
    Rect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) { }
    Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) { }

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    Point origin() const { return { x, y }; }
    Size size() const { return { width, height }; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    Rect translated(Point by) const { return { x + by.x, y + by.y, width, height }; }

    // The common part; empty (0 x 0 at the larger corner) when they do not meet.
    Rect intersected(const Rect& other) const
    {
        int left = std::max(x, other.x);
        int top = std::max(y, other.y);
        int r = std::min(right(), other.right());
        int b = std::min(bottom(), other.bottom());
        if (r <= left || b <= top)
            return { left, top, 0, 0 };
        return { left, top, r - left, b - top };
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}
