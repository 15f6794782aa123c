#pragma once

#include "UI/SuggestionWindowGeometry.h"

#include <optional>

class AutoDismissableWindow;
class QAbstractItemView;
class QWidget;

// The one suggestion window every suggestion field borrows in turn. It is made on first
// use and again if it went with the window it was attached to.
class SuggestionWindow
{
public:
    static AutoDismissableWindow *shared();

    // The list the content is (or holds), when it is one.
    static std::optional<QAbstractItemView *> suggestionList(QWidget *content);
    // The rows of the list the shared window shows; none when it shows no list. Rows say
    // their height from the second row on; without one the default height stands.
    static std::optional<SuggestionWindowGeometry::ListMetrics> listMetrics();
};
