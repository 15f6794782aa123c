#pragma once

#include <QList>

#include <functional>
#include <memory>

class IssueDetailPresenterProtocol;
class QObject;
class QWidget;

// Issue details that hold edits not yet on the site, as a quit or a window's close would
// drop them: the question first, then, when the user saves, the wait for the site.
namespace UnsavedEdits {

using Details = QList<std::shared_ptr<IssueDetailPresenterProtocol>>;

enum class Choice { save, discard, cancel };

// Asks whether to save the edits of these details (each issue named by its key), to drop
// them, or to stay; quitting or closing one window says which. Modal over parent.
Choice ask(QWidget *parent, const Details &details, bool quitting);

// Sends every detail's edits, then calls done once all have answered: with true when
// nothing is left unsaved, false when a save failed (its detail shows why). A detail that
// goes meanwhile counts as answered.
void saveThen(const Details &details, QObject *context, std::function<void(bool saved)> done);

} // namespace UnsavedEdits
