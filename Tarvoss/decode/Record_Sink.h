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
    virtual void Other(std::uint64_t /*line*/, std::int16_t /*type*/, std::span<const std::uint8_t> /*data*/) {}
    // Whether hints of data records to come (Expect) help the sink just
    // now, or never will: then none are asked for again.
    enum class Hints { never, not_now, wanted };
    virtual Hints Hints_Wanted() { return Hints::never; }
    // Data records some records on go to these 32-bit addresses,
    // in this order, as read ahead in the text: a hint, on which nothing
    // may depend, to fetch what placing them will touch.
    virtual void Expect(std::span<const std::uint64_t> /*addresses*/) {}

protected:
    ~Record_Sink() = default;
};

#endif
