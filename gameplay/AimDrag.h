#pragma once
// The aim drag's counting, shared by the bow and the practice range, for one axis: a frame of
// movement one way counts it; past `frames` frames that way it takes hold, resets the other way and
// speeds this way up by `speedUp`.
inline void CountAimDrag(float move, int frames, float speedUp, int& pos, int& neg, float& speedPos, float& speedNeg) {
    if (move > 0) {
        if (++pos > frames) {
            neg = 0;
            speedNeg = 0.5f;
            speedPos += speedUp;
        }
    } else if (move < 0) {
        if (++neg > frames) {
            speedPos = 0.5f;
            pos = 0;
            speedNeg += speedUp;
        }
    }
}
