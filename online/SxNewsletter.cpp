/*
 * Sends a newsletter sign-up as one GET request on the calling thread. submitNewsletterEmail
 * builds a SubmitEmailThread on its stack and calls run() directly, so the caller waits until
 * SxHttp::getText returns and no object outlives the call.
 */
#include "online/SxNewsletter.h"

#include "online/SxHttp.h"
#include "online/SxOnlineServices.h"

SubmitEmailThread::SubmitEmailThread (const juce::String& a, const juce::String& m, const juce::String& threadName)
    : juce::Thread (threadName), address (a), message (m)
{
}

juce::URL SubmitEmailThread::createRequestUrl (const juce::String& address, const juce::String& message)
{
    return juce::URL (SxOnlineServices::getServerUrl ("/style/js/newsletterparams.php"))
        .withParameter ("email", address)
        .withParameter ("message", message);
}

void SubmitEmailThread::run()
{
    juce::String ignored;
    SxHttp::getText (createRequestUrl (address, message), ignored);
}

void submitNewsletterEmail (const juce::String& address)
{
    SubmitEmailThread request (address, "InApp Email Signup:" + SxOnlineServices::getProductName());
    request.run();
}
