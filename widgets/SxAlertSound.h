#pragma once

// The alert sound of the toolkit's look-and-feels. The framework's Linux
// alert writes a bell character to standard output, which belongs to the
// program's own lines; this plays the platform sound where there is one and
// stays silent otherwise.
void sxPlayAlertSound();

// Makes the framework's default look-and-feel (used by every component that
// has none of its own, e.g. a modal overlay asked to beep when a press lands
// outside it) a plain V4 look whose alert sound is sxPlayAlertSound and whose
// question and notice boxes stand where they were laid out
// (lumetra::platform::keepWindowWhereItIsPut). Safe to
// call repeatedly; the toolkit's components call it when they are created.
// The look-and-feel is removed again when the framework shuts down.
void sxInstallQuietDefaultLookAndFeel();
