/*
 * Numbers finalized models from 1, leaving 0 for a model not yet finalized.
 */
#include "Persistence/EntityDescription.h"

#include <atomic>

quint64 ModelDescription::takeSerial()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
