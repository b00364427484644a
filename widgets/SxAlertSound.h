#pragma once

// The alert sound of the toolkit's look-and-feels. The framework's Linux
// alert writes a bell character to standard output, which belongs to the
// program's own lines; this plays the platform sound where there is one and
// stays silent otherwise.
void sxPlayAlertSound();
