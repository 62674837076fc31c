/*
 * Turns a wind's direction and speed into the numbers the game uses for it. DriftStep gives the
 * step for Build, which fills one offset per speed band, and Band gives the element to read; -1
 * means none. The direction lookups share one constant table.
 */
#include "gameplay/WindTable.h"

#include <charconv>

namespace WindTable {
namespace {
// turnZ and turnW are the sine and cosine of half the turn: +110 degrees gives sin 55 = 0.819 and
// cos 55 = 0.574. A diagonal drifts a full step on both axes.
struct Direction {
    float sx, sy;
    float turnZ, turnW;
};
// Indexed by AirMode.
constexpr Direction kDirections[7] = {
    {+1, +1, 0.8191521f, 0.5735765f},   // left_bottom, +110
    {+1, 0, 0.7071068f, 0.7071068f},    // left, +90
    {+1, -1, 0.4226183f, 0.9063079f},   // left_top, +50
    {0, -1, 0.0f, 1.0f},                // top
    {-1, -1, -0.4226183f, 0.9063079f},  // right_top, -50
    {-1, 0, -0.7071068f, 0.7071068f},   // right, -90
    {-1, +1, -0.8191521f, 0.5735765f},  // right_bottom, -110
};
}  // namespace

float DriftStep(bool pattern1, bool pattern2, bool pattern3) {
    // With no flag set the step stays 0, and Build gives every band the undrifted offset.
    float step = 0.0f;
    if (pattern1) step = 0.3f;
    if (pattern2) step = 0.2f;
    if (pattern3) step = 0.1f;
    return step;
}

int Band(float speed) {
    if (speed < 10.0f) return -1;
    if (speed < 50.0f) return 0;
    // 73 km/h fails the limits 60 and 70 and passes 80, so its band is 3.
    for (int k = 1; k <= 15; ++k)
        if (speed < 50.0f + 10.0f * float(k)) return k;
    return 16;
}

bool Build(int airmode, float step, Curve& X_val, Curve& Y_val) {
    if (airmode < 0 || airmode > 6) return false;
    const Direction& d = kDirections[airmode];
    float x = 0.0f, y = kBaseLift;
    // Storing before adding keeps element 0 undrifted. With step 0.2 and direction 0, element 3 is
    // about (0.6, 6.2). Elements 17 to 19 are not written.
    for (int k = 0; k <= 16; ++k) {
        X_val[size_t(k)] = x;
        Y_val[size_t(k)] = y;
        x += step * d.sx;
        y += step * d.sy;
    }
    return true;
}

bool Push(int airmode, float& sx, float& sy) {
    if (airmode < 0 || airmode > 6) return false;
    sx = kDirections[airmode].sx;
    sy = kDirections[airmode].sy;
    return true;
}

bool IndicatorTurn(int airmode, float& z, float& w) {
    if (airmode < 0 || airmode > 6) return false;
    z = kDirections[airmode].turnZ;
    w = kDirections[airmode].turnW;
    return true;
}

std::string BoardText(float speed) {
    char buf[64];
    // to_chars adds no terminator, so r.ptr marks the end; its decimal point is "." in every
    // locale. The fraction is cut, not rounded.
    auto r = std::to_chars(buf, buf + sizeof buf, speed);
    std::string text(buf, r.ptr);
    size_t dot = text.find('.');
    if (dot != std::string::npos) text.resize(dot);
    return text + "km/h";
}

}  // namespace WindTable
