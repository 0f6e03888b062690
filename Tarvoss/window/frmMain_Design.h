// The window as designed, in twips; each toolkit builds its controls from
// this before the window logic's Load handler runs.
#ifndef TARVOSS_FRMMAIN_DESIGN_H
#define TARVOSS_FRMMAIN_DESIGN_H

#include "Toolkit.h"

namespace frmMain_Design {

inline constexpr char8_t kCaption[] = u8"Tarvoss Conversion";
inline constexpr int kClientWidth = 5670;   // 378 pixels at 96 DPI
inline constexpr int kClientHeight = 1515;  // 101 pixels at 96 DPI

// Top of the stacking order first; tab order box (0), button (1), bar (2).
inline constexpr Toolkit::Twips_Rect kProgressBar1{240, 270, 3975, 345};
inline constexpr Toolkit::Twips_Rect kCmdConvert{4350, 270, 1155, 315};
inline constexpr Toolkit::Twips_Rect kTxtHexFileName{210, 270, 4005, 345};

inline constexpr char8_t kConvertCaption[] = u8"Convert";
inline constexpr Toolkit::Rgb kBoxBackground{255, 255, 192};
inline constexpr Toolkit::Rgb kBoxText{0, 0, 255};

inline constexpr int kTwipsPerPixelAt96Dpi = 15;

}  // namespace frmMain_Design

#endif
