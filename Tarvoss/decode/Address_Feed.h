// Data that carries its whole address (S-records, TI-TXT) handed to a
// record sink as an Intel HEX file of the same bytes would hold it: a type
// 04 record before data of a 64 KiB segment other than the one before (0
// at the start), and data cut where a segment ends, so every mode reads
// such a file as it reads that HEX file.
#ifndef TARVOSS_ADDRESS_FEED_H
#define TARVOSS_ADDRESS_FEED_H

#include <algorithm>
#include <cstdint>
#include <span>

#include "Record_Sink.h"

class Address_Feed {
public:
    // Without the type 04 records, for a sink that has the file's own.
    explicit Address_Feed(bool announce_segments = true) : announce_(announce_segments) {}

    // Data below 4 GiB at address, at an input's line.
    bool Data(Record_Sink& sink, std::uint64_t line, std::uint32_t address, std::span<const std::uint8_t> data,
              Conversion_Failure& failure) {
        while (!data.empty()) {
            const std::uint32_t segment = address >> 16;
            if (segment != segment_ && announce_) {
                const std::uint8_t base[2] = {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)};
                sink.Other_Record(line, kExtendedLinearAddress, base);
            }
            segment_ = segment;
            const std::size_t room = 0x10000 - (address & 0xFFFF);
            const auto piece = data.first(std::min(room, data.size()));
            if (!sink.Data(line, segment << 16, static_cast<std::uint16_t>(address & 0xFFFF), piece, failure)) return false;
            data = data.subspan(piece.size());
            address += static_cast<std::uint32_t>(piece.size());
        }
        return true;
    }

private:
    static constexpr std::int16_t kExtendedLinearAddress = 4;
    const bool announce_;
    std::uint32_t segment_ = 0;
};

#endif
