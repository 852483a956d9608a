// Writes a small Reson 7k file for trying the viewer: a 7200 file header,
// a 7000 sonar settings record and a 7004 beam geometry record, each with a
// valid checksum. The data sections are zero-filled.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> Record(std::uint32_t type, std::uint32_t dataBytes, std::uint32_t counter) {
    const std::uint32_t size = 64 + dataBytes + 4;
    std::vector<std::uint8_t> b(size, 0);
    Put16(b, 0, 5);            // protocol version
    Put16(b, 2, 60);           // sync to data
    Put32(b, 4, 0x0000FFFF);   // sync pattern
    Put32(b, 8, size);
    Put16(b, 20, 2026);        // year
    Put16(b, 22, 348);         // day of year
    const float seconds = 12.5f;
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof seconds, "float is 32 bits");
    __builtin_memcpy(&bits, &seconds, sizeof bits);
    Put32(b, 24, bits);
    b[28] = 9;                 // hours
    b[29] = 30;                // minutes
    Put32(b, 32, type);
    Put32(b, 36, 7125);        // device id
    Put32(b, 44, counter);
    Put16(b, 48, 1);           // the checksum is valid
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < size - 4; ++i) sum += b[i];
    Put32(b, size - 4, sum);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.s7k\n", argv[0]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = true;
    std::uint32_t counter = 1;
    for (const auto& [type, bytes] : {std::pair<std::uint32_t, std::uint32_t>{7200, 312}, {7000, 156}, {7004, 32}}) {
        const std::vector<std::uint8_t> record = Record(type, bytes, counter++);
        ok = ok && std::fwrite(record.data(), 1, record.size(), f) == record.size();
    }
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "%s: write failed\n", argv[1]);
    return ok ? 0 : 1;
}
