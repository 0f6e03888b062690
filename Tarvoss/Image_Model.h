// An image the record loop fills and an output is written from: the
// window's 16-bit image, or the command line's sparse 32-bit one.
#ifndef TARVOSS_IMAGE_MODEL_H
#define TARVOSS_IMAGE_MODEL_H

#include <cstdint>
#include <vector>

#include "Convert_Report.h"
#include "Image_Output.h"
#include "Image_Span.h"
#include "Record_Sink.h"

class Image_Model : public Record_Sink {
public:
    virtual ~Image_Model() = default;

    // Where the image lies when nothing crops it.
    virtual Image_Span Natural() const = 0;
    // From the lowest data byte to after the highest; empty without data.
    virtual Image_Span Data_Span() const = 0;
    // The data's regions within a span.
    virtual std::vector<Image_Region> Regions(Image_Span within) const = 0;
    // Data bytes outside a span: what cropping to it leaves out.
    virtual std::uint64_t Bytes_Outside(Image_Span span) const = 0;
    // The image over a span, starting where output starts: data where records put it, fill elsewhere.
    virtual Convert_Report Write(Image_Output& output, Image_Span span) const = 0;
};

#endif
