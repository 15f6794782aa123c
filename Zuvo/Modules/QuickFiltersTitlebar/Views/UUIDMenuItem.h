#pragma once

#include <QAction>

#include <optional>

// The delete entry of a quick filter button's right-click menu: it carries the uuid of
// the button's quick filter (none until its creator sets one).
class UUIDMenuItem final : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;

    std::optional<QString> uuid;
};
