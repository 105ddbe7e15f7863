// A screen position, or a size: x counts columns, y rows, both from 0.
#pragma once

struct PositionT {
    int x;
    int y;
};

inline bool operator==(const PositionT& p_oLeft, const PositionT& p_oRight) {
    return p_oLeft.x == p_oRight.x && p_oLeft.y == p_oRight.y;
}
