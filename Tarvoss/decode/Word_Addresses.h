// Inputs whose addresses count words of 2 or 4 bytes (as many DSPs'
// files do): each record's data handed on at its address times the word's
// size, cut where a 64 KiB segment of byte addresses ends, under that
// segment's base. The file's own records go on as they are.
#ifndef TARVOSS_WORD_ADDRESSES_H
#define TARVOSS_WORD_ADDRESSES_H

#include <cstdint>
#include <span>

#include "Address_Feed.h"
#include "Record_Sink.h"

class Word_Addresses final : public Record_Sink {
public:
    Word_Addresses(Record_Sink& sink, unsigned word_bytes) : sink_(sink), word_bytes_(word_bytes) {}

    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure& failure) override {
        const std::uint64_t at = (std::uint64_t{base} + address) * word_bytes_;
        if (at + data.size() > std::uint64_t{1} << 32) {
            failure = Failed(Failure_Kind::invalid_record);
            failure.line = line;
            failure.fault.kind = Record_Fault::Kind::past_4_gib;
            return false;
        }
        return feed_.Data(sink_, line, static_cast<std::uint32_t>(at), data, failure);
    }
    void Other_Record(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) override {
        sink_.Other_Record(line, type, data);
    }
    void Source(std::uint64_t line, const Source_Line& record) override { sink_.Source(line, record); }

private:
    Record_Sink& sink_;
    const unsigned word_bytes_;
    Address_Feed feed_{false};
};

#endif
