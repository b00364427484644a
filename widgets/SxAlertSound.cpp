#include "widgets/SxAlertSound.h"

#include <juce_gui_basics/juce_gui_basics.h>

void sxPlayAlertSound()
{
#if JUCE_WINDOWS || JUCE_MAC
    juce::LookAndFeel::getDefaultLookAndFeel().juce::LookAndFeel::playAlertSound();
#endif
}
