// The inputs of one conversion, read in their order into one image: Intel
// HEX files by the record rules, each with its own line numbers, and raw
// binaries placed at their address. Bytes that disagree with what an
// earlier input set fail, naming the input and line that set them first.
#ifndef TARVOSS_INPUT_SET_H
#define TARVOSS_INPUT_SET_H

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Conversion_Settings.h"
#include "Progress.h"

// Start addresses (types 03 and 05) across inputs: kept when one input has
// one, or all that have one agree; different ones fail unless the image's
// overlap rule lets the earlier or the later one win.
class Start_Agreement {
public:
    // After input i was read into the image: a failure when the start
    // address it left differs from the one an earlier input gave, or the
    // rule's decision noted (the earlier one put back into the image).
    Conversion_Failure After(std::size_t i, const std::optional<Image::Start_Address>& before, Image& image,
                             const std::vector<Conversion_Settings::Input>& inputs,
                             std::vector<Conversion_Result::Start_Decision>& decided);

    // After input i: start addresses that changed within it fail where the
    // output carries one (rule error), or the rule's decisions are noted.
    Conversion_Failure Within(std::size_t i, Image& image, const std::vector<Conversion_Settings::Input>& inputs,
                              std::vector<Conversion_Result::Start_Decision>& decided, bool carried);

private:
    std::optional<std::size_t> from_;
};

class Input_Set {
public:
    // The inputs as the settings list them, or the one named.
    Input_Set(const std::u8string& input, const Conversion_Settings& settings);

    // All are opened before any is read: one that cannot be, fails first.
    // Each is then held open only while it is read.
    Conversion_Failure Open();
    // Whether a name leads to one of the inputs.
    bool Holds(const std::filesystem::path& name) const;
    Conversion_Failure Read(Image& image, Progress_Indicator& progress, Event_Pump& events, Conversion_Result& result);

    // One opened input at a time, for a reader with a sink of its own: a
    // HEX file's records, or a binary's bytes a chunk at a time. Failures
    // name the input.
    const std::vector<Conversion_Settings::Input>& Inputs() const { return inputs_; }
    Conversion_Failure Read_Records_Of(std::size_t i, Record_Sink& sink, Progress_Indicator& progress,
                                       Event_Pump& events, Line_Counts& counts);
    using Byte_Handler = std::function<Conversion_Failure(std::uint64_t at, std::span<const std::uint8_t> bytes)>;
    // Which of a binary's bytes are read and placed: those in keep, the
    // rest passed over (unread where the file can seek, else up to keep's
    // end only) and counted in outside; more than limit of them kept fails
    // at once as image_too_large. A binary that would end past 4 GiB fails.
    struct Binary_Window {
        Image_Span keep{0, ~std::uint64_t{0}};
        std::optional<std::uint64_t> limit;
    };
    Conversion_Failure Read_Binary(std::size_t i, Event_Pump& events, const Byte_Handler& place,
                                   const Binary_Window& window, std::uint64_t& outside);

    // Who set a byte: an input and its line, or a binary and the byte's offset in it.
    struct Setter {
        std::u8string name;
        std::uint64_t line = 0;                // 0 for a binary
        std::optional<std::uint64_t> offset;  // a binary's: the byte's place in it
    };
    enum class Which { first, last };

    // For each address, the input and line that set it first (empty, 0 when
    // none can be told: standard input is read only once). One pass an input.
    std::vector<std::pair<std::u8string, std::uint64_t>> First_Setters(const std::vector<std::uint64_t>& addresses,
                                                                     Image::Addressing addressing) const;

private:
    // A conflict in input i: who set the byte first, when it was an earlier input.
    void Name_Earlier(std::size_t i, const Image& image, Conversion_Failure& failure) const;
    // Input i read again: for each address, its first or last setter there.
    std::vector<std::optional<Setter>> Setters_In(std::size_t i, const std::vector<std::uint64_t>& addresses,
                                                  Image::Addressing addressing, Which which) const;
    // The earlier input, and its line or offset, that set an address last; none when none did.

    std::optional<Setter> Earlier_Setter(std::size_t i, std::uint64_t address, Image::Addressing addressing) const;
    Conversion_Failure Named(std::size_t i, Conversion_Failure failure) const;
    // An input checked by Open, opened again to be read.
    Conversion_Failure Open_For_Reading(std::size_t i);

    std::vector<Conversion_Settings::Input> inputs_;
    Invalid_Records rule_;
    std::optional<Input_Format> format_;
    unsigned word_bytes_;
    bool carries_start_;  // the output holds the start address
    // What of a binary the image can hold: the crop, and the size limit
    // where no --exclude could bring a larger stretch under it.
    Binary_Window binary_window_;
    std::vector<File_Support::File> files_;
    std::vector<File_Support::Input_Kind> kinds_;
};

#endif
