#ifndef TARVOSS_TEMPORARY_NAME_H
#define TARVOSS_TEMPORARY_NAME_H

#include <string>

// "tarvoss-XXXXXX.part" with six random letters or digits: the same length
// whatever the image's name, so a name that fits its folder leaves room for it.
std::u8string Temporary_Name();

#endif
