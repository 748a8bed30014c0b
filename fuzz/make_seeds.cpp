// Writes the seed corpus of both fuzz targets into <folder>/<target>/. The seeds are
// committed; run this again after a change of the frame or of the assembly input layout.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssemblyInput.h"
#include "FrameMarkers.h"
#include "Protocol.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Varied contents: times with and without the 0xFF of a missing one, counts over 100.
TTestResults SampleResults(std::uint8_t stimuli)
{
    // The same count gives the same results, so the frames are reproducible and differ from seed
    // to seed only through stimuli.
    TTestResults results;
    results.StimulusCount = stimuli;
    // A count of 120 fills just the 98 record slots while StimulusCount stays 120, which is what
    // decoding such a frame gives back.
    for (std::size_t i = 0; i < std::min<std::size_t>(stimuli, RecordSlots); ++i)
        results.Times.push_back(i % 7 == 3 ? TTimePair{0xFF, 0xFF} : TTimePair{std::uint8_t(i % 3), std::uint8_t(i * 13 % 100)});
    // With 49 stimuli these come to 103, 152 and 1283, so the hundreds byte of each of the three
    // counts is in use.
    results.ErrorCount = 7u * stimuli % 120;
    results.CorrectCount = stimuli * 3u + 5;
    results.TotalTime = 1234u + stimuli;
    results.LongestTime = {2, 45};
    results.ShortestTime = {0, 19};
    results.MeanTime = stimuli == 0 ? TTimePair{0xFF, 0xFF} : TTimePair{0, 87};
    return results;
}

// Returned as a vector rather than EncodeFrame's own type, so that callers can flip, drop, insert
// or append bytes.
TBytes Frame(std::uint8_t stimuli)
{
    const auto frame = EncodeFrame(SampleResults(stimuli));
    return {frame.begin(), frame.end()};
}

void Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that could not be opened leaves the stream failed as well, so this one check also
    // covers a missing folder.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteDecodeSeeds(const std::filesystem::path& folder)
{
    // No records, half of the slots, all of them, and a count above the number of slots.
    for (const std::uint8_t stimuli : {0, 49, 98, 120})
        Write(folder / ("valid-n" + std::to_string(stimuli)), Frame(stimuli));

    // Indexes into the 21 markers, the first and the last among them. Flipping the lowest bit
    // makes the byte differ from its marker whatever the marker is, and the file is named after
    // the byte's offset.
    for (const std::size_t marker : {0u, 4u, 9u, 16u, 20u}) {
        TBytes frame = Frame(49);
        frame[FrameMarkers[marker].Offset] ^= 0x01;
        Write(folder / ("broken-marker-" + std::to_string(FrameMarkers[marker].Offset)), frame);
    }

    // 327 bytes with every byte present still right: only the length rules the frame out.
    TBytes shortFrame = Frame(49);
    shortFrame.pop_back();
    Write(folder / "one-byte-short", shortFrame);

    // A whole frame is in here, but from byte 1 on, while DecodeFrame expects it at byte 0.
    TBytes shifted = Frame(49);
    shifted.insert(shifted.begin(), 0xFF);
    Write(folder / "shifted-by-one", shifted);

    // 428 bytes, so the target poisons the last 100, and a decoder reading past the frame is
    // reported.
    TBytes longer = Frame(98);
    longer.insert(longer.end(), 100, 0x63);
    Write(folder / "valid-with-trailer", longer);
}

void WriteAssemblySeed(const std::filesystem::path& folder, const std::string& name, TAssemblyInput input)
{
    Write(folder / name, WriteAssemblyInput(input));
}

// Chunk sizes are bytes, so one is at most 255. They may add up to less than the stream, or be
// left out altogether.
TAssemblyInput Case(TStreamKind kind, std::uint16_t parameter, std::uint8_t stimuli, TBytes chunkSizes = {})
{
    TAssemblyInput input;
    input.Kind = kind;
    input.Parameter = parameter;
    input.Results = SampleResults(stimuli);
    // The length comes from ExtraLength, so it agrees with the kind and parameter. Change the
    // contents of Extra afterwards, not its size.
    input.Extra.assign(ExtraLength(kind, parameter), 0x5A);
    input.ChunkSizes = std::move(chunkSizes);
    return input;
}

void WriteAssemblySeeds(const std::filesystem::path& folder)
{
    using enum TStreamKind;
    for (const std::uint8_t stimuli : {0, 49, 98, 120})
        WriteAssemblySeed(folder, "clean-n" + std::to_string(stimuli) + "-whole", Case(Clean, 0, stimuli));
    // One byte per pass: the buffer is decoded 328 times, and only the last pass may give a
    // result.
    WriteAssemblySeed(folder, "clean-n0-bytewise", Case(Clean, 0, 0, TBytes(FrameSize, 1)));
    // The zeros are passes that bring nothing: before the first byte, in the middle, and after the
    // frame is complete. The others add up to 328, the last byte coming alone.
    WriteAssemblySeed(folder, "clean-n49-uneven", Case(Clean, 0, 49, {0, 1, 200, 0, 126, 1, 0}));
    WriteAssemblySeed(folder, "clean-n49-last-byte-alone", Case(Clean, 0, 49, {255, 72}));
    WriteAssemblySeed(folder, "trailing-past-capacity", Case(Trailing, 399, 98, {100, 100, 100, 100, 100, 100}));
    // The last chunk of 168 carries the frame's final 128 bytes together with the 40 that trail
    // it.
    WriteAssemblySeed(folder, "trailing-in-last-chunk", Case(Trailing, 40, 49, {200, 168}));
    WriteAssemblySeed(folder, "shifted-by-one", Case(NoisePrefix, 1, 49, {1, 64}));
    WriteAssemblySeed(folder, "noise-prefix-16", Case(NoisePrefix, 16, 98));
    // Noise lengths around the moments the buffer fills (after 604 bytes, then every 277):
    // the frame ends with the buffer, straddles a fill, or starts past the capacity.
    for (const std::uint16_t noise : {276, 277, 500, 604, 880, 1200, 1499})
        WriteAssemblySeed(folder, "noise-prefix-" + std::to_string(noise), Case(NoisePrefix, noise, 49, {255, 255, 255, 7, 1}));
    // 828 bytes with no chunk sizes given, more than the buffer's 604.
    WriteAssemblySeed(folder, "noise-prefix-500-whole", Case(NoisePrefix, 500, 98));

    // A frame in the noise comes first; the start of one that breaks off does not hide the next.
    TAssemblyInput framedNoise = Case(NoisePrefix, 400, 49, {200, 200, 200, 128});
    const TBytes noiseFrame = Frame(98);
    // The copied frame takes noise bytes 50 to 377 of 400, so it ends before the input's own frame
    // begins. The expected result is therefore the one with 98 stimuli, not the input's 49.
    std::copy(noiseFrame.begin(), noiseFrame.end(), framedNoise.Extra.begin() + 50);
    WriteAssemblySeed(folder, "frame-in-noise", framedNoise);
    TAssemblyInput falseStart = Case(NoisePrefix, 300, 49, {150, 150, 150, 178});
    // The first 300 bytes of a frame, followed directly by the input's own frame, which starts
    // where the missing 28 bytes would be.
    std::copy_n(noiseFrame.begin(), 300, falseStart.Extra.begin());
    WriteAssemblySeed(folder, "broken-off-frame-in-noise", falseStart);

    WriteAssemblySeed(folder, "two-frames", Case(TwoFrames, 0, 49));
    // 255 + 72 = 327, one byte short of a frame, so the bytes around the frame's end each get a
    // pass of their own.
    WriteAssemblySeed(folder, "two-frames-bytewise-end", Case(TwoFrames, 0, 49, {255, 72, 1, 1, 1}));
    WriteAssemblySeed(folder, "two-frames-straddling", Case(TwoFrames, 277, 98, {200, 200, 200, 200}));
    WriteAssemblySeed(folder, "two-frames-late", Case(TwoFrames, 900, 0, {255, 255, 255, 255, 255}));

    WriteAssemblySeed(folder, "broken-marker-10", Case(BrokenMarker, 4, 49, {10, 10, 10}));
    WriteAssemblySeed(folder, "broken-marker-327", Case(BrokenMarker, 20 + 21 * 256, 49));
    WriteAssemblySeed(folder, "one-byte-short", Case(Truncated, 327, 49, {100, 227}));
    WriteAssemblySeed(folder, "pure-noise", Case(PureNoise, 650, 0, {50, 50, 50}));
    WriteAssemblySeed(folder, "pure-noise-long", Case(PureNoise, 1499, 0, {255, 255, 255, 255, 255}));
    // The earlier run leaves a whole frame with the same results in the buffer. If Reset kept its
    // bytes, old bytes 300 to 327 would complete this truncated one and give a false result.
    TAssemblyInput stale = Case(Truncated, 300, 49);
    stale.StaleRun = true;
    WriteAssemblySeed(folder, "earlier-frame-then-truncated", stale);
    TAssemblyInput staleNoise = Case(NoisePrefix, 700, 49, {255, 255});
    staleNoise.StaleRun = true;
    WriteAssemblySeed(folder, "earlier-frame-then-noise-prefix", staleNoise);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    const auto decode = corpus / "fuzz_decode_frame";
    const auto assembly = corpus / "fuzz_frame_assembly";
    // Opening a file for writing does not create its folder, so both must exist before the first
    // seed is written.
    std::filesystem::create_directories(decode);
    std::filesystem::create_directories(assembly);
    WriteDecodeSeeds(decode);
    WriteAssemblySeeds(assembly);
    return 0;
}
