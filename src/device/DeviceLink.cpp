#include "device/DeviceLink.h"

#include "platform/Trace.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace {

// Offsets are 16 bits on the wire: a transfer must end inside that range.
constexpr std::uint32_t kOffsetRange = 0x10000;

// Marks the link busy for the life of one exchange, whichever way it ends.
class CBusyMark
{
public:
    explicit CBusyMark(std::atomic<int> &busy) : m_busy(busy) { m_busy.fetch_add(1); }
    ~CBusyMark() { m_busy.fetch_sub(1); }
    CBusyMark(const CBusyMark &) = delete;
    CBusyMark &operator=(const CBusyMark &) = delete;

private:
    std::atomic<int> &m_busy;
};

// A device that floods its interface cannot keep an exchange draining for ever.
constexpr int kMaxStaleReports = 32;

// Input that arrived after an earlier exchange stopped waiting (a late
// answer, a stray report) is thrown away before the next request goes out,
// so it can never be taken for that request's answer.
void DrainStaleInput(CHidDevice &channel)
{
    frame::Frame stale{};
    std::size_t n = 0;
    for (int i = 0; i < kMaxStaleReports; ++i) {
        if (channel.ReadReport(stale.data(), stale.size(), n, 0) != 1)
            break;
    }
}

// The device repeats the request's code, payload length and offset in its
// answer; an answer that differs in any of them belongs to another request
// (a read of another piece or record with the same code, for one).
bool AnswersRequest(const frame::Frame &answer, const frame::Frame &request)
{
    return frame::Code(answer) == frame::Code(request) &&
           frame::Length(answer) == frame::Length(request) &&
           frame::Offset(answer) == frame::Offset(request);
}

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TraceFrame(const char *title, std::span<const std::uint8_t> bytes)
{
    if (TraceEnabled())
        Trace("%s\n%s", title, frame::HexLines(bytes).c_str());
}

} // namespace

void CDeviceLink::SetLinkMode(int mode)
{
    if (mode == kModeWireless) {
        m_wireless.store(1);
        m_pieceSize.store(kWirelessPiece);
    } else {
        m_wireless.store(0);
        m_pieceSize.store(kWiredPiece);
    }
}

int CDeviceLink::SetTableLength(std::uint16_t length)
{
    if (length > kMaxTableLength)
        return kLinkNoAnswer;
    m_tableLength.store(length);
    return kLinkOk;
}

std::uint16_t CDeviceLink::FirmwareVersion() const
{
    return m_wired.IsOpen() ? m_wired.Attributes().versionNumber : 0;
}

int CDeviceLink::Exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer,
                          std::size_t *count)
{
    if (count != nullptr)
        *count = 0;
    // Only a command that follows an end frame closely waits (before it
    // marks the link busy, so the light stream goes on meanwhile); the
    // caller is never the UI thread.
    if (request.size() > frame::kCodeByte && request[frame::kCodeByte] != cmd::kEnd) {
        const std::int64_t settled = m_settledAt.load();
        if (SteadyNs() < settled)
            std::this_thread::sleep_until(
                std::chrono::steady_clock::time_point(std::chrono::nanoseconds(settled)));
    }
    CBusyMark busy(m_busy);
    if (!IsOpen())
        return kLinkNoAnswer;

    const frame::Frame out = frame::FromBuffer(request);
    TraceFrame("命令", out);

    // One exchange holds the link for its write and its reads, so an answer
    // is never taken by the exchange of another thread.
    std::lock_guard link(m_linkLock);
    const bool wireless = IsWireless();
    CHidDevice &channel = wireless ? m_wirelessChannel : m_wired;
    const int timeout = wireless ? kWirelessTimeoutMs : kWiredTimeoutMs;

    DrainStaleInput(channel);
    std::size_t n = 0;
    if (channel.WriteReport(out.data(), out.size(), n, timeout) != 1)
        return kLinkWriteFailed;

    frame::Frame in{};
    int result = kLinkNoAnswer;
    // An answer that is not ours (one that arrived late for an earlier
    // request, a stray report) is read past once. When the second answer is
    // not ours either, the exchange fails: a caller must never take another
    // request's answer as its data.
    for (int read = 0; read < 2; ++read) {
        in.fill(0);
        n = 0;
        const bool ok = channel.ReadReport(in.data(), in.size(), n, timeout) == 1;
        if (ok && AnswersRequest(in, out)) {
            result = kLinkOk;
            break;
        }
        if (ok && wireless && frame::Code(in) == cmd::kPresence) {
            result = kLinkAsleep;
            break;
        }
    }

    TraceFrame("返回", in);
    // Bytes that are not the answer to this request never reach the caller.
    if (result == kLinkNoAnswer) {
        in.fill(0);
        n = 0;
    }
    std::copy_n(in.begin(), std::min(answer.size(), in.size()), answer.begin());
    if (count != nullptr)
        *count = n;
    return result;
}

int CDeviceLink::LightExchange(const frame::Frame &request)
{
    std::lock_guard link(m_linkLock);
    if (!IsOpen())
        return kLinkNoAnswer;
    DrainStaleInput(m_wired);
    std::size_t n = 0;
    if (m_wired.WriteReport(request.data(), request.size(), n, kWiredTimeoutMs) != 1)
        return kLinkWriteFailed;
    frame::Frame in{};
    if (m_wired.ReadReport(in.data(), in.size(), n, kWiredTimeoutMs) != 1)
        return kLinkNoAnswer;
    return frame::StatusResult(frame::Status(in));
}

int CDeviceLink::Single(std::uint8_t code)
{
    const frame::Frame request = frame::Build(code, 0);
    frame::Frame answer{};
    const int result = Exchange(request, answer);
    return result == kLinkOk ? frame::StatusResult(frame::Status(answer)) : result;
}

int CDeviceLink::ChunkedWrite(std::uint8_t code, std::span<const std::uint8_t> data,
                              std::uint32_t base, std::size_t pieceSize)
{
    if (base + data.size() > kOffsetRange)
        return kLinkNoAnswer;
    if (data.empty())
        return IsOpen() ? kLinkOk : kLinkNoAnswer;
    m_wroteData.store(true);
    const frame::CPieces pieces(data.size(), pieceSize);
    for (std::size_t i = 0; i < pieces.Count(); ++i) {
        const frame::Piece piece = pieces.At(i);
        const frame::Frame request =
            frame::Build(code, static_cast<std::uint16_t>(base + piece.start),
                         data.subspan(piece.start, piece.length));
        frame::Frame answer{};
        int result = Exchange(request, answer);
        if (result == kLinkOk)
            result = frame::StatusResult(frame::Status(answer));
        if (result != kLinkOk)
            return result;
    }
    return kLinkOk;
}

int CDeviceLink::ChunkedRead(std::uint8_t code, std::span<std::uint8_t> data, std::uint32_t base)
{
    if (base + data.size() > kOffsetRange)
        return kLinkNoAnswer;
    if (data.empty())
        return IsOpen() ? kLinkOk : kLinkNoAnswer;
    const frame::CPieces pieces(data.size(), PieceSize());
    for (std::size_t i = 0; i < pieces.Count(); ++i) {
        const frame::Piece piece = pieces.At(i);
        const frame::Frame request =
            frame::BuildRead(code, static_cast<std::uint8_t>(piece.length),
                             static_cast<std::uint16_t>(base + piece.start));
        frame::Frame answer{};
        int result = Exchange(request, answer);
        if (result == kLinkOk)
            result = frame::StatusResult(frame::Status(answer));
        if (result != kLinkOk)
            return result;
        // Exactly this piece's bytes, never past the caller's buffer.
        std::copy_n(answer.begin() + frame::kPayloadByte, piece.length,
                    data.begin() + static_cast<std::ptrdiff_t>(piece.start));
    }
    return kLinkOk;
}

int CDeviceLink::Begin()
{
    std::lock_guard command(m_commandLock);
    const int result = Single(cmd::kBegin);
    // A begin frame whose answer never came may still have opened a
    // transaction on the device; the end frame closes it, so the device is not
    // left waiting inside it. The begin's failure is what the caller hears.
    if (result == kLinkNoAnswer && IsOpen())
        End();
    return result;
}

int CDeviceLink::End()
{
    std::lock_guard command(m_commandLock);
    // Every data frame of the transaction has been answered, so the device
    // holds it all: the end frame goes out at once. A device commits what
    // was written to it after the end frame; the next command waits for that
    // (an end that closes only reads commits nothing).
    const int result = Single(cmd::kEnd);
    if (m_wroteData.exchange(false))
        m_settledAt.store(SteadyNs() + kCommitSettleNs);
    return result;
}

int CDeviceLink::ReadInfo(std::span<std::uint8_t> info)
{
    std::lock_guard command(m_commandLock);
    return ChunkedRead(cmd::kReadInfo, info.first(std::min(info.size(), kInfoLength)), 0);
}

int CDeviceLink::ReadParams(std::span<std::uint8_t> data, std::uint16_t baseOffset)
{
    std::lock_guard command(m_commandLock);
    return ChunkedRead(cmd::kReadParams, data, baseOffset);
}

int CDeviceLink::WriteParams(std::span<const std::uint8_t> data, std::uint16_t baseOffset)
{
    std::lock_guard command(m_commandLock);
    return ChunkedWrite(cmd::kWriteParams, data, baseOffset, PieceSize());
}

int CDeviceLink::ReadKeyTable(std::span<std::uint8_t> table)
{
    std::lock_guard command(m_commandLock);
    return ChunkedRead(cmd::kReadKeyTable,
                       table.first(std::min<std::size_t>(table.size(), TableLength())), 0);
}

int CDeviceLink::WriteKeyTable(std::span<const std::uint8_t> table, int layer)
{
    // The devices hold one key-table layer.
    if (layer != 0)
        return kLinkBadLayer;
    std::lock_guard command(m_commandLock);
    return ChunkedWrite(cmd::kWriteKeyTable,
                        table.first(std::min<std::size_t>(table.size(), TableLength())), 0,
                        PieceSize());
}

int CDeviceLink::ReadColourGroup(std::span<std::uint8_t> data, int group, std::uint16_t groupSize)
{
    if (group < 0)
        return kLinkNoAnswer;
    std::lock_guard light(m_lightLock);
    return ChunkedRead(cmd::kReadColourGroup, data, std::uint32_t(group) * groupSize);
}

int CDeviceLink::WriteColourGroup(std::span<const std::uint8_t> data, int group,
                                  std::uint16_t groupSize)
{
    if (group < 0)
        return kLinkNoAnswer;
    std::lock_guard light(m_lightLock);
    return ChunkedWrite(cmd::kWriteColourGroup, data, std::uint32_t(group) * groupSize,
                        PieceSize());
}

int CDeviceLink::LightStream(std::span<const std::uint8_t> data)
{
    std::lock_guard light(m_lightLock);
    if (IsWireless() || !IsOpen() || data.size() > kOffsetRange)
        return kLinkNoAnswer;
    const frame::CPieces pieces(data.size(), PieceSize());
    for (std::size_t i = 0; i < pieces.Count(); ++i) {
        const frame::Piece piece = pieces.At(i);
        // Another exchange is on the wire: this piece of the frame is given
        // up rather than waited for; the next frame brings the zones anyway.
        if (IsBusy()) {
            Trace("放弃灯光数据");
            continue;
        }
        const int result =
            LightExchange(frame::Build(cmd::kLightStream, static_cast<std::uint16_t>(piece.start),
                                       data.subspan(piece.start, piece.length)));
        if (result != kLinkOk)
            return result;
    }
    return kLinkOk;
}

int CDeviceLink::WriteMacroImage(std::span<const std::uint8_t> image)
{
    std::lock_guard command(m_commandLock);
    return ChunkedWrite(cmd::kWriteMacroImage, image, 0, PieceSize());
}

int CDeviceLink::WriteShootImage(std::span<const std::uint8_t> image)
{
    return ChunkedWrite(cmd::kWriteShootImage, image, 0, kWiredPiece);
}

int CDeviceLink::ReadStatus(std::span<std::uint8_t> data, std::uint16_t offset)
{
    std::lock_guard command(m_commandLock);
    const std::size_t length = std::min(data.size(), frame::kMaxPayload);
    const frame::Frame request =
        frame::BuildRead(cmd::kReadStatus, static_cast<std::uint8_t>(length), offset);
    frame::Frame answer{};
    int result = Exchange(request, answer);
    if (result == kLinkOk)
        result = frame::StatusResult(frame::Status(answer));
    if (result == kLinkOk)
        std::copy_n(answer.begin() + frame::kPayloadByte, length, data.begin());
    return result;
}

int CDeviceLink::ReadLedIndexTable(std::span<std::uint8_t> table)
{
    std::lock_guard command(m_commandLock);
    const std::size_t length = std::min<std::size_t>(table.size(), TableLength() / 3);
    return ChunkedRead(cmd::kReadLedIndex, table.first(length), 0);
}

int CDeviceLink::TakeLightingControl()
{
    std::lock_guard command(m_commandLock);
    return Single(cmd::kTakeLighting);
}

int CDeviceLink::QueryPresence()
{
    if (!IsWireless())
        return kLinkOk;
    std::lock_guard command(m_commandLock);
    const frame::Frame request = frame::Build(cmd::kPresence, 0);
    frame::Frame answer{};
    if (Exchange(request, answer) != kLinkOk)
        return kLinkNoAnswer;
    if (frame::StatusResult(frame::Status(answer)) != kLinkOk)
        return kLinkNoAnswer;
    // The receiver answers 0xFF in byte 8 while its device is awake and in range.
    return answer[frame::kPayloadByte] == 0xFF ? kLinkOk : kLinkNoAnswer;
}

bool CDeviceLink::Reachable()
{
    if (!IsWireless())
        return true;
    return IsOpen() && QueryPresence() == kLinkOk;
}

int CDeviceLink::ReadStatusBlock(std::span<std::uint8_t, kStatusBlockLength> status)
{
    std::lock_guard command(m_commandLock);
    if (!Reachable())
        return kLinkNoAnswer;
    std::array<std::uint8_t, kStatusBlockLength> read{};
    const int result = ReadStatus(read, 0);
    if (result != kLinkOk)
        return result;
    read[3] = IsWireless() ? 1 : 0;
    std::copy(read.begin(), read.end(), status.begin());
    return kLinkOk;
}
