#ifndef TARVOSS_PROGRESS_INDICATOR_H
#define TARVOSS_PROGRESS_INDICATOR_H

// What a conversion drives: the window's progress bar, or a stand-in.
class Progress_Indicator {
public:
    virtual void Set_Enabled(bool enabled) = 0;
    // 0 to 100; a file without an end-of-file record can reach 200, which
    // an indicator shows as full.
    virtual void Set_Value(float value) = 0;
    virtual void Set_Visible(bool visible) = 0;

protected:
    ~Progress_Indicator() = default;
};

#endif
