// What --compare found, as lines of text or as one JSON object.
#ifndef TARVOSS_CLI_COMPARE_REPORT_H
#define TARVOSS_CLI_COMPARE_REPORT_H

#include <cstdio>
#include <string>

#include "Comparison.h"

// The sides' names as shown: first, second.
std::string Compare_Text(const Comparison_Result& result, const std::string& first, const std::string& second);
void Compare_Json(const Comparison_Result& result, const std::string& first, const std::string& second, std::FILE* out);

#endif
