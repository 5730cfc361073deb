/*
 * Wires one CKeyboardEffects engine to a full-size CZoneState whose clock the tests move by hand
 * and whose random numbers come from a fixed list. Selection builds a profile record and Load
 * applies it as a profile load. Steps drives the engine; Level, Zone and LitZones read the zones
 * back.
 */
#pragma once

#include "keyboard/KeyboardEffects.h"
#include "lighting/FakeSources.h"
#include "lighting/LightTables.h"

#include <cstdint>
#include <set>

// A keyboard effect engine on a full 170-zone state with a hand-moved clock
// and scripted random numbers.
struct KeyboardFx
{
    // The default list gives every bench the same random numbers, so the effects that use them
    // draw the same frames in every run.
    explicit KeyboardFx(std::vector<std::uint32_t> randoms = {7, 130, 55, 201, 18, 99, 3})
        : random(std::move(randoms))
    {
        zones.SetClock(clock);
        zones.SetRandom(random);
    }

    // A fixed record: brightness 4, speed 4, colour 200, 100, 50, with the direction stored in fx.
    static LightInfoRecord Selection(int effect, bool multiColour, int direction = 1)
    {
        LightInfoRecord s;
        s.selectItem = std::uint8_t(effect);
        s.light = 4;
        s.speed = 4;
        s.fx = std::uint8_t(direction);
        s.multiColor = multiColour ? 1 : 0;
        s.red = 200;
        s.green = 100;
        s.blue = 50;
        return s;
    }

    void Load(const LightInfoRecord &selection)
    {
        fx.ApplyLoadedSelection(selection, CKeyboardEffects::LoadCause::kProfileLoad);
    }
    void Load(int effect, bool multiColour, int direction = 1)
    {
        Load(Selection(effect, multiColour, direction));
    }
    void Steps(int effect, int n)
    {
        for (int i = 0; i < n; ++i)
            fx.Step(effect);
    }
    std::uint8_t Level(int key) const { return zones.FadeLevel(key); }
    ZoneLight Zone(int key) const { return zones.Zone(key); }
    // Positions whose zone shows any light (colour and level both non-zero).
    std::set<int> LitZones() const
    {
        std::set<int> lit;
        for (int k = 0; k < CZoneState::kMaxZones; ++k) {
            const ZoneLight z = zones.Zone(k);
            // A zone whose level is 0, or whose three channels are all 0, counts as dark.
            if (z.level != 0 && (z.red | z.green | z.blue) != 0)
                lit.insert(k);
        }
        return lit;
    }

    // Members are built in declaration order: clock and random before zones, and zones before fx,
    // which is constructed on it.
    CFakeClock clock;
    CScriptedRandom random;
    CZoneState zones{CZoneState::kMaxZones};
    CKeyboardEffects fx{zones};
};
