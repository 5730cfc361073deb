/*
 * Moves wave bits through four per-column byte masks laid over the key matrix. Trigger or SetBit
 * sets one cell in all four masks. Each Spread moves every mask one step towards its own quarter,
 * and Column merges the four masks for drawing; Clear empties them all.
 */
#include "keyboard/KeyWaveMasks.h"

#include "keyboard/KeyboardEffectTables.h"

void CKeyWaveMasks::Spread()
{
    // Every right-hand side reads the masks from before this spread: the
    // left-moving masks are updated from column 0 upwards and the right-moving
    // ones from column 22 downwards, so each reads a neighbour not yet changed.
    for (int c = 0; c < kColumns - 1; ++c) {
        // Take a cell at column 5, row 3. After one spread the merged masks light (4,3), (6,3),
        // (5,2) and (5,4), and the cell itself is cleared, because each mask keeps only its own
        // shifted bit plus the neighbour's unshifted one. Bits shifted past row 0 or row 7 are
        // lost.
        upLeft[c] = std::uint8_t(upLeft[c] >> 1 | upLeft[c + 1]);
        downLeft[c] = std::uint8_t(downLeft[c] << 1 | downLeft[c + 1]);
    }
    upLeft[kColumns - 1] = std::uint8_t(upLeft[kColumns - 1] >> 1);
    downLeft[kColumns - 1] = std::uint8_t(downLeft[kColumns - 1] << 1);
    for (int c = kColumns - 1; c > 0; --c) {
        upRight[c] = std::uint8_t(upRight[c] >> 1 | upRight[c - 1]);
        downRight[c] = std::uint8_t(downRight[c] << 1 | downRight[c - 1]);
    }
    upRight[0] = std::uint8_t(upRight[0] >> 1);
    downRight[0] = std::uint8_t(downRight[0] << 1);
}

void CKeyWaveMasks::Clear()
{
    upLeft.fill(0);
    upRight.fill(0);
    downRight.fill(0);
    downLeft.fill(0);
}

bool CKeyWaveMasks::Trigger(int key)
{
    if (key < 0 || key >= kbfx::kGap)
        return false;
    for (int c = 0; c < kbfx::kColumns; ++c) {
        for (int r = 0; r < kbfx::kRows; ++r) {
            if (kbfx::MatrixCell(c, r) == key) {
                SetBit(c, r);
                return true;
            }
        }
    }
    return false;
}

void CKeyWaveMasks::SetBit(int column, int bit)
{
    if (column < 0 || column >= kColumns || bit < 0 || bit > 7)
        return;
    const std::uint8_t mask = std::uint8_t(1u << bit);
    upLeft[column] |= mask;
    upRight[column] |= mask;
    downRight[column] |= mask;
    downLeft[column] |= mask;
}

std::uint8_t CKeyWaveMasks::Column(int column) const
{
    if (column < 0 || column >= kColumns)
        return 0;
    return std::uint8_t(upLeft[column] | upRight[column] | downRight[column] | downLeft[column]);
}
