/*
 * Decides, for each command frame a device model receives, whether it is answered, ignored or
 * makes the device drop off the bus, and turns each answer into the list of reports sent to the
 * host. TakeFrame is consulted as a frame arrives; TakeForcedStatus and Shape then act on the
 * answer for that frame. Their counters and once-only modes are used up as frames pass, so the
 * order of calls decides which frame a fault hits. Clear drops every fault but keeps the garbage
 * generator's seed.
 */
#include "emulator/FaultInjector.h"

#include <algorithm>

CFaultInjector::Intake CFaultInjector::TakeFrame()
{
    // Unplug countdown: 0 fires now and becomes -1 so it fires only once. With
    // UnplugAfterFrames(2), frames one and two are answered (2 to 1 to 0) and the third unplugs.
    if (m_framesBeforeUnplug == 0) {
        m_framesBeforeUnplug = -1;
        return Intake::Unplug;
    }
    if (m_framesBeforeUnplug > 0)
        --m_framesBeforeUnplug;
    // Silence wins over the drop counter, which is not used up while silent.
    if (m_silent)
        return Intake::NoAnswer;
    if (m_dropAnswers > 0) {
        --m_dropAnswers;
        return Intake::NoAnswer;
    }
    return Intake::Answer;
}

std::uint8_t CFaultInjector::TakeForcedStatus()
{
    std::uint8_t status = m_forcedStatus;
    // In once mode the status is cleared on the first take, so only the next frame gets it;
    // otherwise every frame does.
    if (m_forcedStatusOnce)
        m_forcedStatus = 0;
    return status;
}

std::vector<std::vector<std::uint8_t>> CFaultInjector::Shape(const FirmwareFrame &answer)
{
    std::vector<std::vector<std::uint8_t>> out;
    // Each garbage report avoids the real answer's command code.
    for (int i = 0; i < m_garbageBeforeAnswer; ++i)
        out.push_back(Garbage(answer[3]));
    if (m_wrongCode == WrongCode::Off) {
        out.emplace_back(answer.begin(), answer.end());
        return out;
    }
    FirmwareFrame wrong = answer;
    // Flipping the top bit gives a wrong code; 0x2A would become 0xAA, which is nudged on to 0xAB.
    wrong[3] = static_cast<std::uint8_t>(wrong[3] ^ 0x80);
    if (wrong[3] == 0xAA)
        wrong[3] ^= 0x01;
    // Resealed so the wrong copy has a valid checksum and differs from the answer only in its
    // code.
    SealFirmwareFrame(wrong);
    out.emplace_back(wrong.begin(), wrong.end());
    // Once: the stray copy is followed by the real answer and the mode turns off; Always sends
    // only the wrong copy.
    if (m_wrongCode == WrongCode::Once) {
        m_wrongCode = WrongCode::Off;
        out.emplace_back(answer.begin(), answer.end());
    }
    return out;
}

std::vector<std::uint8_t> CFaultInjector::Garbage(std::uint8_t avoidCode)
{
    std::vector<std::uint8_t> report(64);
    report[0] = kFrameReportId;
    for (std::size_t i = 1; i < report.size(); ++i) {
        // Linear congruential step on 32 bits, wrapping naturally; bits 16 to 23 become the byte.
        m_seed = m_seed * 1103515245u + 12345u;
        report[i] = static_cast<std::uint8_t>(m_seed >> 16);
    }
    // Incrementing wraps from 255 to 0, and only two values are excluded, so the loop ends within
    // three steps.
    while (report[3] == avoidCode || report[3] == 0xAA)
        ++report[3];
    return report;
}

void CFaultInjector::DropAnswers(int count)
{
    // Negative counts mean no dropping.
    m_dropAnswers = std::max(count, 0);
}

void CFaultInjector::SetAnswerDelay(int ms)
{
    m_answerDelayMs = std::max(ms, 0);
}

void CFaultInjector::ForceStatus(std::uint8_t status, bool once)
{
    m_forcedStatus = status;
    m_forcedStatusOnce = once;
}

void CFaultInjector::SetGarbageBeforeAnswer(int count)
{
    // Between 0 and 16 garbage reports per answer.
    m_garbageBeforeAnswer = std::clamp(count, 0, 16);
}

void CFaultInjector::Clear()
{
    // The seed survives the reset so garbage keeps changing across tests.
    std::uint32_t seed = m_seed;
    *this = CFaultInjector();
    m_seed = seed;
}
