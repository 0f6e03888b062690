// Where the record loop hands the valid records it reads: an image model,
// or an inventory of the file.
#ifndef TARVOSS_RECORD_SINK_H
#define TARVOSS_RECORD_SINK_H

#include <cstdint>
#include <span>

#include "Failure.h"

class Record_Sink {
public:
    // A valid data record at the given line; its 32-bit address is base +
    // address. False stops the loop, failure saying why.
    virtual bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                      std::span<const std::uint8_t> data, Conversion_Failure& failure) = 0;
    // Every other valid record, the end-of-file record that ends the input included.
    virtual void Other_Record(std::uint64_t /*line*/, std::int16_t /*type*/, std::span<const std::uint8_t> /*data*/) {}

protected:
    ~Record_Sink() = default;
};

#endif
