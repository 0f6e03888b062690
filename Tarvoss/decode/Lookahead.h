// The data records some lines on, read ahead in the text, so that the sink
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
    // How many data records ahead the hints come at most.
    static constexpr unsigned kFarthestRecords = 28;

    // After a line that may have moved the base: true every few such
    // lines, when the next batch of hints is due. Records in random order
    // need a line each, so the reading ahead keeps its distance.
    bool Due() { return ++owed_ >= kBatch; }
    // When due, with the base and the window (Line_Reader::Window) after
    // such a line: the sink hinted where the records some lines on go.
    [[gnu::noinline]] void Advance(std::u8string_view window, const Extended_Address& base, Record_Sink& sink);
    // When due but the sink wants no hints just now.
    void Skip() { owed_ = 0; }

private:
    // Hints given a batch at a time: a sink fetches the blocks of one
    // batch while the pages of the next are on their way.
    static constexpr unsigned kBatch = 8;
    // Records hinted when the reading ahead starts over.
    static constexpr unsigned kAhead = kFarthestRecords - kBatch;
    // No further ahead than this many bytes of text.
    static constexpr std::size_t kFarthest = 4096;

    const char8_t* next_ = nullptr;  // the first line not read ahead yet
    Extended_Address base_;          // the base there
    unsigned owed_ = 0;              // lines that may move the base since the last batch
};

#endif
