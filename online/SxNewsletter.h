#pragma once

// The newsletter sign-up request: one GET to the maker's web server with the
// address and a message; the reply and any failure are ignored.

#include <juce_core/juce_core.h>

// The request as a thread object. Its body runs on the thread that builds
// it (run is called directly); it is never started.
class SubmitEmailThread : public juce::Thread
{
public:
    SubmitEmailThread (const juce::String& address, const juce::String& message,
                       const juce::String& threadName = "SubmitEmailThread");

    // GET "/style/js/newsletterparams.php" with "email" and then "message"
    // in the query.
    void run() override;

    // The address the request goes to.
    static juce::URL createRequestUrl (const juce::String& address, const juce::String& message);

private:
    juce::String address, message;
};

// Sends the sign-up with the message "InApp Email Signup:" + product name,
// on the calling thread.
void submitNewsletterEmail (const juce::String& address);
