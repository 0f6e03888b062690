// Writes a stretch of an image to an output: the data pieces a model hands
// over in ascending order, and the fill byte between them, through one
// fixed buffer whatever the image's size.
#ifndef TARVOSS_IMAGE_OUTPUT_H
#define TARVOSS_IMAGE_OUTPUT_H

#include <cstdint>
#include <memory>
#include <span>

#include "Convert_Report.h"
#include "Output_File.h"

class Image_Output {
public:
    Image_Output(Output_File& file, std::uint8_t fill, std::uint64_t start);

    // Bytes at an address at or above the end of everything before; the gap up to it is fill.
    Convert_Report Data(std::uint64_t address, std::span<const std::uint8_t> bytes);
    // Fill up to end, and everything handed to the file.
    Convert_Report Finish(std::uint64_t end);

private:
    static constexpr std::size_t kBuffer = 64 * 1024;

    Convert_Report Fill_To(std::uint64_t address);
    Convert_Report Flush();

    Output_File& file_;
    std::uint8_t fill_;
    std::uint64_t at_;  // the address of the next byte
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
};

#endif
