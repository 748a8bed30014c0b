#include "FrameBuffer.h"

#include <algorithm>

void TFrameBuffer::Reset()
{
    std::fill_n(FBytes.begin(), FillLength, FillValue);
    FPosition = 0;
}

std::size_t TFrameBuffer::Append(std::span<const std::uint8_t> bytes)
{
    const std::size_t count = std::min(bytes.size(), Capacity - FPosition);
    std::copy_n(bytes.begin(), count, FBytes.begin() + std::ptrdiff_t(FPosition));
    FPosition += count;
    return count;
}
