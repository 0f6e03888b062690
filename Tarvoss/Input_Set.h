// The inputs of one conversion, read in their order into one image: Intel
// HEX files by the record rules, each with its own line numbers, and raw
// binaries placed at their address. Bytes that disagree with what an
// earlier input set fail, naming the input and line that set them first.
#ifndef TARVOSS_INPUT_SET_H
#define TARVOSS_INPUT_SET_H

#include <optional>
#include <utility>
#include <vector>

#include "Conversion.h"

class Input_Set {
public:
    // The inputs as the settings list them, or the one named.
    Input_Set(const std::u8string& input, const Conversion_Settings& settings);

    // All are opened before any is read: one that cannot be, fails first.
    Conversion_Failure Open();
    // Whether a name leads to one of the inputs.
    bool Holds(const std::filesystem::path& name) const;
    Conversion_Failure Read(Image& image, Progress_Indicator& progress, Event_Pump& events, Line_Counts& counts,
                            std::vector<Conversion_Result::Overlap_Decision>& overlaps);

    // For each address, the input and line that set it first (empty, 0 when
    // none can be told: standard input is read only once). One pass an input.
    std::vector<std::pair<std::u8string, std::uint64_t>> First_Setters(const std::vector<std::uint64_t>& addresses,
                                                                     Image::Addressing addressing) const;

private:
    Conversion_Failure Read_Binary(std::size_t i, Image& image, Event_Pump& events);
    // A conflict in input i: who set the byte first, when it was an earlier input.
    void Name_Earlier(std::size_t i, const Image& image, Conversion_Failure& failure) const;
    // The earlier input, and its line (0 for a binary), that set an address last; none when none did.
    std::optional<std::pair<std::u8string, std::uint64_t>> Earlier_Setter(std::size_t i, std::uint64_t address,
                                                                         Image::Addressing addressing) const;
    Conversion_Failure Named(std::size_t i, Conversion_Failure failure) const;

    std::vector<Conversion_Settings::Input> inputs_;
    Invalid_Records rule_;
    std::vector<File_Support::File> files_;
    std::vector<File_Support::Input_Kind> kinds_;
};

#endif
