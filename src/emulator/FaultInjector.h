#pragma once

#include "emulator/FirmwareCore.h"

#include <cstdint>
#include <vector>

// Injected wrong command codes. Once: the next answer is preceded by a stray
// copy whose command code is wrong. Always: every answer carries a wrong code.
enum class WrongCode { Off, Once, Always };

// The faults a test sets on a device model: what happens to the frames it
// receives and to the answers it sends. Not thread-safe; the model guards it.
class CFaultInjector
{
public:
    enum class Intake {
        Answer,   // handle the frame and answer it
        NoAnswer, // handle nothing, answer nothing
        Unplug,   // the device falls off the bus as this frame arrives
    };

    // Decides about each command frame as it arrives.
    Intake TakeFrame();
    // The error status to answer with instead of acting on the frame (0: act
    // on it).
    std::uint8_t TakeForcedStatus();
    // The reports that carry an answer to the host: garbage first, then a
    // wrong-code copy and/or the answer itself.
    std::vector<std::vector<std::uint8_t>> Shape(const FirmwareFrame &answer);
    // A report of random bytes on the command collection whose command code
    // is neither avoidCode nor 0xAA.
    std::vector<std::uint8_t> Garbage(std::uint8_t avoidCode);
    int AnswerDelayMs() const { return m_answerDelayMs; }
    // Whether the faults act on a frame with this command code (all frames
    // unless limited by OnlyOnCommand); frames they do not act on are
    // answered as if no fault were set, and counted by none.
    bool Applies(std::uint8_t code) const { return m_onlyCode < 0 || code == m_onlyCode; }

    void SetSilent(bool silent) { m_silent = silent; }
    void DropAnswers(int count);
    void SetAnswerDelay(int ms);
    void SetWrongCode(WrongCode mode) { m_wrongCode = mode; }
    void ForceStatus(std::uint8_t status, bool once);
    void SetGarbageBeforeAnswer(int count);
    void UnplugAfterFrames(int count) { m_framesBeforeUnplug = count < 0 ? -1 : count; }
    // The faults act only on frames with this command code (-1: on all).
    void OnlyOnCommand(int code) { m_onlyCode = code < 0 || code > 0xFF ? -1 : code; }
    void Clear();

private:
    bool m_silent = false;
    int m_dropAnswers = 0;
    int m_answerDelayMs = 0;
    WrongCode m_wrongCode = WrongCode::Off;
    std::uint8_t m_forcedStatus = 0;
    bool m_forcedStatusOnce = false;
    int m_garbageBeforeAnswer = 0;
    int m_framesBeforeUnplug = -1;
    int m_onlyCode = -1;
    std::uint32_t m_seed = 0x2545F491u;
};
