// Where the record loop hands the valid records it reads: an image model,
// or an inventory of the file.
#ifndef TARVOSS_RECORD_SINK_H
#define TARVOSS_RECORD_SINK_H

#include <cstdint>
#include <span>

#include "Failure.h"
#include "Input_Format.h"

class Record_Sink {
public:
    // A valid data record at the given line; its 32-bit address is base +
    // address. False stops the loop, failure saying why.
    virtual bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                      std::span<const std::uint8_t> data, Conversion_Failure& failure) = 0;
    // Every other valid record, the end-of-file record that ends the input included.
    virtual void Other_Record(std::uint64_t /*line*/, std::int16_t /*type*/, std::span<const std::uint8_t> /*data*/) {}

    // An S-record or TI-TXT input comes as the Intel HEX file of the same
    // bytes at the same addresses would: a type 04 record before data of
    // another 64 KiB segment (data cut at a segment's end), its start
    // address as type 05, its end as type 01. Before that, each valid line
    // as the file holds it: an S-record's type digit and data (an S0
    // header's text), or TI-TXT's kind of line.
    struct Source_Line {
        Input_Format format = Input_Format::srec;
        unsigned type = 0;  // TI-TXT: 0 an address line, 1 data, 2 the end
        std::span<const std::uint8_t> data;
    };
    virtual void Source(std::uint64_t /*line*/, const Source_Line& /*record*/) {}

protected:
    ~Record_Sink() = default;
};

#endif
