/*
 * Keeps the one shared analytics client in a static owner; setting another destroys the previous
 * one, so a pointer from shared() must not be kept across that.
 */
#include "Services/AnalyticsClient.h"

namespace {
std::unique_ptr<AnalyticsClient> &sharedClient()
{
    static std::unique_ptr<AnalyticsClient> client;
    return client;
}
} // namespace

AnalyticsClient *AnalyticsClient::shared()
{
    return sharedClient().get();
}

void AnalyticsClient::setShared(std::unique_ptr<AnalyticsClient> client)
{
    sharedClient() = std::move(client);
}
