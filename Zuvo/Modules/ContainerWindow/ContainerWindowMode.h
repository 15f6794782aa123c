#pragma once

#include <QString>

#include <optional>

// What a container window hosts; fixed when it is built.
enum class ContainerWindowMode { issueDetail, createIssue, jqlBuilder, createSprint };

namespace ContainerWindowModes {

// The name under which the window's frame is remembered.
QString frameAutosaveName(ContainerWindowMode mode);
// The height the window starts with; none keeps the remembered frame.
std::optional<double> startingHeight(ContainerWindowMode mode);

} // namespace ContainerWindowModes
