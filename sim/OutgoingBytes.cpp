/*
 * Holds bytes until the descriptor accepts them and pairs each frame with the stream position of
 * its end. Write advances FWritten, and TakeWritten releases the frames it has passed.
 */
#include "OutgoingBytes.h"

#include <unistd.h>

void TOutgoingBytes::Queue(const std::vector<std::uint8_t>& bytes)
{
    FPending.insert(FPending.end(), bytes.begin(), bytes.end());
}

void TOutgoingBytes::CompleteWith(TSentFrame frame)
{
    // Positions count from the first byte ever written: with 100 written and 40 pending, this
    // frame is whole at 140.
    FFrames.push_back({FWritten + FPending.size(), std::move(frame)});
}

void TOutgoingBytes::Write(int fd)
{
    const ssize_t written = ::write(fd, FPending.data(), FPending.size());
    if (written <= 0)
        return;
    FPending.erase(FPending.begin(), FPending.begin() + written);
    FWritten += static_cast<std::uint64_t>(written);
}

std::vector<TSentFrame> TOutgoingBytes::TakeWritten()
{
    std::vector<TSentFrame> frames;
    while (!FFrames.empty() && FFrames.front().End <= FWritten) {
        frames.push_back(std::move(FFrames.front().Frame));
        FFrames.pop_front();
    }
    return frames;
}

std::size_t TOutgoingBytes::Drop()
{
    const std::size_t lost = FFrames.size();
    FPending.clear();
    FFrames.clear();
    return lost;
}
