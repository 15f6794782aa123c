#pragma once

#include <QString>

#include <optional>

// Tells the updater which feed to read, at every check.
class SoftwareUpdaterDelegate
{
public:
    virtual ~SoftwareUpdaterDelegate() = default;

    virtual std::optional<QString> feedURLString() = 0;
};
