// How a conversion ended, as the user reads it in the window's message box
// and on the command line alike.
#ifndef TARVOSS_OUTCOME_MESSAGES_H
#define TARVOSS_OUTCOME_MESSAGES_H

// "Format conversion succeeded!" and "... failed!", with full-width marks.
inline constexpr char8_t kSuccessText[] = u8"格式转化成功！";
inline constexpr char8_t kFailureText[] = u8"格式转化失败！";

#endif
