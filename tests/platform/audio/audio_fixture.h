#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sb::test {

// Bytes of a RIFF/WAVE file; fields are taken as given so tests can build broken files too.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int frames = 2205;
    bool extraOddChunk = false;  // an odd-sized chunk before the data, as some editors write
};

inline std::string wavBytes(const WavSpec& s) {
    std::string b;
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<char>(v));
        b.push_back(static_cast<char>(v >> 8));
    };
    std::string data;
    for (int i = 0; i < s.frames * s.channels; ++i) {
        auto v = static_cast<int16_t>(std::lround(12000.0 * std::sin(i * 0.05)));
        data.push_back(static_cast<char>(v));
        data.push_back(static_cast<char>(static_cast<uint16_t>(v) >> 8));
    }
    b += "RIFF";
    u32(0);  // readers go by the chunks, not this total
    b += "WAVE";
    b += "fmt ";
    u32(16);
    u16(s.format);
    u16(s.channels);
    u32(s.rate);
    u32(s.rate * s.channels * s.bits / 8);
    u16(static_cast<uint16_t>(s.channels * s.bits / 8));
    u16(s.bits);
    if (s.extraOddChunk) {
        b += "LIST";
        u32(3);
        b += "abc";
        b.push_back('\0');
    }
    b += "data";
    u32(static_cast<uint32_t>(data.size()));
    b += data;
    return b;
}

inline std::vector<uint8_t> toBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace sb::test
