// Seeded choices for the random-input suites, the same on every run.
#ifndef TARVOSS_TESTS_RANDOM_CHOICES_H
#define TARVOSS_TESTS_RANDOM_CHOICES_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

class Random_Choices {
public:
    explicit Random_Choices(std::uint32_t seed) : random_(seed) {}

    // 0 to n - 1.
    unsigned Pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
    bool Chance(unsigned percent) { return Pick(100) < percent; }
    std::vector<std::uint8_t> Random_Bytes(unsigned n) {
        std::vector<std::uint8_t> bytes(n);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(Pick(256));
        return bytes;
    }

    // An earlier record's bytes again, in part (at least one, from from on),
    // with one of them changed when conflicting.
    std::vector<std::uint8_t> Part_Of(const std::vector<std::uint8_t>& data, bool conflicting, unsigned& from) {
        const auto size = static_cast<unsigned>(data.size());
        from = Pick(size);
        const unsigned to = from + 1 + Pick(size - from);
        std::vector<std::uint8_t> part(data.begin() + static_cast<std::ptrdiff_t>(from),
                                       data.begin() + static_cast<std::ptrdiff_t>(to));
        if (conflicting) part[Pick(static_cast<unsigned>(part.size()))] ^= static_cast<std::uint8_t>(1 + Pick(255));
        return part;
    }

private:
    std::mt19937 random_;
};

#endif
