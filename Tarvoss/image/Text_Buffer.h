// Lines of text gathered and written to an output file in large blocks.
#ifndef TARVOSS_TEXT_BUFFER_H
#define TARVOSS_TEXT_BUFFER_H

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "Failure.h"
#include "output/Output_File.h"

class Text_Buffer {
public:
    // Any line the writers here make fits.
    static constexpr std::size_t kLongestLine = 1024;

    explicit Text_Buffer(Output_File& file) : file_(file), text_(std::make_unique_for_overwrite<char8_t[]>(kText)) {}

    // Room for one more line, kLongestLine at most: where it goes, nullptr once writing failed.
    char8_t* Line() {
        if (kText - used_ < kLongestLine && !Flush()) return nullptr;
        return text_.get() + used_;
    }
    // The line made up to end.
    void Done(char8_t* end) { used_ = static_cast<std::size_t>(end - text_.get()); }
    bool Flush() {
        failure_ = file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(text_.get()), used_));
        used_ = 0;
        return !failure_;
    }
    const Conversion_Failure& Failure() const { return failure_; }

    // A byte's two upper-case hexadecimal digits at p; after them.
    static char8_t* Digits(char8_t* p, std::uint8_t byte) {
        static constexpr char8_t kDigits[] = u8"0123456789ABCDEF";
        p[0] = kDigits[byte >> 4];
        p[1] = kDigits[byte & 0xF];
        return p + 2;
    }

private:
    static constexpr std::size_t kText = 256 * 1024;
    Output_File& file_;
    std::unique_ptr<char8_t[]> text_;
    std::size_t used_ = 0;
    Conversion_Failure failure_;
};

#endif
