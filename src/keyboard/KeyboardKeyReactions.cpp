#include "keyboard/KeyboardEffectState.h"

#include "lighting/LightTables.h"

namespace kbfx {

namespace {

constexpr int kPress = 1;
constexpr int kRelease = 2;

struct Cell
{
    int column = -1;
    int row = -1;
};

// The first cell, column by column, that holds key.
Cell FirstCell(int key)
{
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (MatrixCell(c, r) == key)
                return {c, r};
        }
    }
    return {};
}

// The twelve cells around a key: the four direct neighbours, then the two
// cells two rows away and the four diagonals, then the two cells two columns
// away. Each ring has its own raise on a press and drop on a release.
struct Neighbour
{
    int dc;
    int dr;
    int raise;     // added to the level on a press
    int raiseFull; // at or above this level the press sets 255
    int drop;      // taken from the level on a release
};
constexpr Neighbour kNeighbours[12] = {
    {0, -1, 150, 106, 15}, {0, 1, 150, 106, 15}, {-1, 0, 150, 106, 15}, {1, 0, 150, 106, 15},
    {0, -2, 90, 166, 90},  {0, 2, 90, 166, 90},  {-1, -1, 90, 166, 90}, {1, -1, 90, 166, 90},
    {-1, 1, 90, 166, 90},  {1, 1, 90, 166, 90},  {-2, 0, 60, 196, 90},  {2, 0, 60, 196, 90},
};

// True when a key other than `except` in the cell or its twelve neighbour
// cells is held.
bool NearHeldKey(const KeyboardEffectState &state, int column, int row, int except)
{
    const auto heldOther = [&](int c, int r) {
        const std::uint8_t key = MatrixCell(c, r);
        return key != kEmptyCell && key != except && state.held[key] == 1;
    };
    if (heldOther(column, row))
        return true;
    for (const Neighbour &n : kNeighbours) {
        if (heldOther(column + n.dc, row + n.dr))
            return true;
    }
    return false;
}

// 25: a press lights the key and raises the keys around it; a release lets
// them fall unless another held key keeps them up.
void ReactNeighbourhood(KeyboardEffectContext &ctx, int position, int kind)
{
    const Cell cell = FirstCell(position);
    if (cell.column < 0)
        return;
    KeyboardEffectState &s = ctx.state;
    CZoneState &zones = ctx.zones;
    if (kind == kPress) {
        s.reaction[position] = 1;
        s.held[position] = 1;
        zones.SetFadeLevel(position, 255);
        for (const Neighbour &n : kNeighbours) {
            const std::uint8_t key = MatrixCell(cell.column + n.dc, cell.row + n.dr);
            if (key == kEmptyCell)
                continue;
            s.reaction[key] = 1;
            const int level = zones.FadeLevel(key);
            zones.SetFadeLevel(key, std::uint8_t(level >= n.raiseFull ? 255 : level + n.raise));
        }
        return;
    }
    for (const Neighbour &n : kNeighbours) {
        const int c = cell.column + n.dc;
        const int r = cell.row + n.dr;
        const std::uint8_t key = MatrixCell(c, r);
        if (key == kEmptyCell || NearHeldKey(s, c, r, position))
            continue;
        s.reaction[key] = 2;
        const int level = zones.FadeLevel(key);
        zones.SetFadeLevel(key, std::uint8_t(level < n.drop ? 0 : level - n.drop));
    }
    if (!NearHeldKey(s, cell.column, cell.row, position))
        s.reaction[position] = 2;
    s.held[position] = 0;
}

} // namespace

void ReactToKey(KeyboardEffectContext &ctx, int effect, int position, int kind)
{
    if (position < 0 || position >= kPositions || (kind != kPress && kind != kRelease))
        return;
    switch (effect) {
    case 7:
        // Any reported key lights, whether or not it lies in the matrix.
        ctx.state.reaction[position] = std::uint8_t(kind);
        ctx.zones.SetFadeLevel(position, 255);
        ctx.state.wheel[position] = std::uint8_t(ctx.zones.Random() % lighting::kWheelTurn);
        break;
    case 8:
    case 9:
        if (kind == kPress)
            ctx.state.masks.Trigger(position);
        break;
    case 25:
        ReactNeighbourhood(ctx, position, kind);
        break;
    default:
        break;
    }
}

} // namespace kbfx
