/*
 * Maps each container window mode to its fixed frame name and starting height.
 */
#include "Modules/ContainerWindow/ContainerWindowMode.h"

namespace ContainerWindowModes {

QString frameAutosaveName(ContainerWindowMode mode)
{
    switch (mode) {
    case ContainerWindowMode::issueDetail:
        return QStringLiteral("IssueDetail.window.autosaveName");
    case ContainerWindowMode::createIssue:
        return QStringLiteral("CreateIssue.window.autosaveName");
    case ContainerWindowMode::jqlBuilder:
        return QStringLiteral("CreateQuery.window.autosaveName");
    case ContainerWindowMode::createSprint:
        return QStringLiteral("CreateSprint.window.autosaveName");
    }
    // Reached only by a value outside the four enumerators, which gets a null name.
    return {};
}

std::optional<double> startingHeight(ContainerWindowMode mode)
{
    if (mode == ContainerWindowMode::issueDetail)
        return std::nullopt;
    // The three modes other than issueDetail share this height.
    return 190;
}

} // namespace ContainerWindowModes
