// Helpers shared by the XTF tests: files in the test folder, the time zone, copies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <ctime>
#include <string>
#include <vector>

#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "xtf_handler.h"
#include "xtf_packets.h"

namespace xtftest {

inline std::string tempPath(const std::string& name) { return ::testing::TempDir() + "xtf_" + name; }

struct ReadResult {
    bool ok = false;
    std::vector<std::string> messages;
};

inline ReadResult readBytes(daskel::CXtfHandler& h, const std::vector<uint8_t>& bytes,
                            const std::string& name = "file.xtf") {
    const std::string path = tempPath(name);
    daskel::fixture::writeFile(path, bytes);
    ReadResult r;
    daskel::RecordingPrompt prompt;
    daskel::NullProgress progress;
    r.ok = h.ReadFile(path, prompt, progress);
    r.messages = prompt.messages;
    return r;
}

// One byte of a file or of a stored copy; past the end it throws, as vector::at does.
template <class Bytes>
uint8_t byteAt(const Bytes& b, size_t at) {
    if (at >= b.size()) throw std::out_of_range("byte past the end");
    return b[at];
}

template <class Bytes>
uint16_t u16At(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(byteAt(b, at) | byteAt(b, at + 1) << 8);
}

template <class Bytes>
uint32_t u32At(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(byteAt(b, at)) | static_cast<uint32_t>(byteAt(b, at + 1)) << 8 |
           static_cast<uint32_t>(byteAt(b, at + 2)) << 16 | static_cast<uint32_t>(byteAt(b, at + 3)) << 24;
}

// A stored copy's bytes, to compare with expected ones.
inline std::vector<uint8_t> bytesOf(const daskel::XtfPacketCopy& copy) { return {copy.begin(), copy.end()}; }

// The packet number the reader wrote into a stored copy.
inline uint32_t numberOf(const daskel::XtfPacketCopy& copy) { return u32At(copy, 6); }

inline std::vector<uint32_t> numbersOf(const daskel::XtfPacketList& list) {
    std::vector<uint32_t> out;
    for (const auto& copy : list) out.push_back(numberOf(copy));
    return out;
}

// Sets TZ for one scope and puts the former value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) setenv("TZ", m_old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Seconds since 1970 of a UTC date and time, by the civil-calendar day count.
inline int64_t utcSeconds(int64_t y, int64_t m, int64_t d, int64_t hh, int64_t mm, int64_t ss) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

// Every packet class, built over the same bytes.
using Factory = std::function<std::unique_ptr<daskel::CXtfBathyData>(const uint8_t*, uint64_t)>;
inline const std::vector<std::pair<const char*, Factory>>& allClasses() {
    static const std::vector<std::pair<const char*, Factory>> classes = {
        {"CXtfBathyData", [](const uint8_t* p, uint64_t n) { return std::make_unique<daskel::CXtfBathyData>(p, n); }},
        {"CXtfSeaBatType13", [](const uint8_t* p, uint64_t n) { return std::make_unique<daskel::CXtfSeaBatType13>(p, n); }},
        {"CXtfSeaBatType18", [](const uint8_t* p, uint64_t n) { return std::make_unique<daskel::CXtfSeaBatType18>(p, n); }},
        {"CXtfSeaBatType19", [](const uint8_t* p, uint64_t n) { return std::make_unique<daskel::CXtfSeaBatType19>(p, n); }},
        {"CXtfSonarPing", [](const uint8_t* p, uint64_t n) { return std::make_unique<daskel::CXtfSonarPing>(p, n); }},
    };
    return classes;
}

}  // namespace xtftest
