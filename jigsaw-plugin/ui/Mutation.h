#pragma once

// The Cutter's mutation amounts, 0..1 each: how far the knives' copies of
// its shape may vary in smoothness, height and position.
struct Mutation {
    float s = 0.0f;
    float h = 0.0f;
    float u = 0.0f;
};
