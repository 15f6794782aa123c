#pragma once

#include <QString>

#include <array>
#include <optional>

// The two parameters of the development-status request; the raw values are what the
// server expects in "applicationType" and "dataType".
namespace DevelopmentStatus {

enum class ApplicationType { gitHub, gitlab, bitbucket };
enum class DataType { pullRequest };

// In this order the issue detail asks for pull requests, once per kind of host.
inline constexpr std::array<ApplicationType, 3> allApplicationTypes{
    ApplicationType::gitHub, ApplicationType::gitlab, ApplicationType::bitbucket};

inline QString rawValue(ApplicationType type)
{
    switch (type) {
    case ApplicationType::gitHub:
        return QStringLiteral("GitHub");
    case ApplicationType::gitlab:
        return QStringLiteral("GitLab");
    case ApplicationType::bitbucket:
        return QStringLiteral("bitbucket");
    }
    return {};
}

inline QString rawValue(DataType)
{
    return QStringLiteral("pullrequest");
}

// Exact, case-sensitive.
inline std::optional<ApplicationType> applicationTypeFromRawValue(const QString &text)
{
    for (ApplicationType type : allApplicationTypes) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

inline std::optional<DataType> dataTypeFromRawValue(const QString &text)
{
    if (text == u"pullrequest")
        return DataType::pullRequest;
    return std::nullopt;
}

} // namespace DevelopmentStatus
