#pragma once

#include <array>
#include <cstdint>

// Waves that travel over the key matrix. Each mask holds one byte per matrix
// column; bit r of a column byte stands for matrix row r (bit 0 the function-
// key row; bits 6 and 7 lie below the bottom row and light nothing). The four
// masks travel towards the four diagonal quarters, so one set cell grows into
// a diamond ring around it, one step of column-plus-row distance per spread.
class CKeyWaveMasks
{
public:
    static constexpr int kColumns = 23;
    using Mask = std::array<std::uint8_t, kColumns>;

    // One step of travel: up-left, down-left, up-right and down-right.
    void Spread();
    void Clear();
    // Starts a wave at the first matrix cell (column by column) that holds key;
    // a key in no cell starts nothing. Returns false then.
    bool Trigger(int key);
    // Sets bit of column in all four masks.
    void SetBit(int column, int bit);
    // The four masks of column or-ed together (0 outside the matrix).
    std::uint8_t Column(int column) const;

    Mask upLeft{};
    Mask upRight{};
    Mask downRight{};
    Mask downLeft{};
};
