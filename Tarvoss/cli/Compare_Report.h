// What --compare finds, written as it is found: each stretch listed, then
// the counts; as lines of text or as one JSON object.
#ifndef TARVOSS_CLI_COMPARE_REPORT_H
#define TARVOSS_CLI_COMPARE_REPORT_H

#include <cstdio>
#include <string>

#include "inspect/Comparison.h"

class Compare_Report {
public:
    // The sides' names as shown: first, second.
    Compare_Report(std::FILE* out, bool json, std::string first, std::string second);

    // In address order, before Finish.
    void Stretch(const Comparison_Result::Stretch& stretch);
    void Finish(const Comparison_Result& result);
    // Instead of the rest, in JSON: an object with the error alone (text
    // goes to standard error, from the caller).
    void Failed(const std::string& reason);

private:
    void Begin();

    std::FILE* out_;
    bool json_;
    std::string first_, second_;
    bool begun_ = false;
    std::uint64_t listed_ = 0;
};

#endif
