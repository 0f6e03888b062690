// The data records a few lines on, read ahead in the text, so that the sink
// can fetch into the cache what placing them will touch: records in random
// order otherwise wait on memory, each for its own block. Each line is read
// ahead once, with the base it lies under.
#ifndef TARVOSS_LOOKAHEAD_H
#define TARVOSS_LOOKAHEAD_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Extended_Address.h"
#include "Record_Sink.h"

class Lookahead {
public:
    // After a line that may have moved the base to base, with the window
    // that follows it (Line_Reader::Window): the sink hinted where the
    // records some lines on go.
    [[gnu::noinline]] void Advance(std::u8string_view window, const Extended_Address& base, Record_Sink& sink);

private:
    // How many data records ahead the hints come.
    static constexpr unsigned kAhead = 12;
    // No further ahead than this many bytes of text.
    static constexpr std::size_t kFarthest = 2048;

    const char8_t* next_ = nullptr;  // the first line not read ahead yet
    Extended_Address base_;          // the base there
};

#endif
